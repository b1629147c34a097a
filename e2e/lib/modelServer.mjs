// A model server of the test's own behind korvane-cloud (its --upstream): it answers every chat
// request with `answer` and `totalTokens` used, and keeps each request body it was sent.

import { createServer } from "node:http";

export async function startModelServer(answer, totalTokens = 321) {
  const bodies = [];
  const server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => {
      bodies.push(JSON.parse(body));
      response.writeHead(200, { "content-type": "application/json" });
      response.end(JSON.stringify({ choices: [{ message: { content: answer } }], usage: { total_tokens: totalTokens } }));
    });
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return { server, bodies, url: `http://127.0.0.1:${server.address().port}/v1` };
}

export function stopModelServer(model) {
  return model ? new Promise((done) => model.server.close(done)) : Promise.resolve();
}
