// The AI activity section of Settings on the real binary with a full request log: 500 requests,
// each carrying a 16,000-character document excerpt (about 8 MB of log). Opening Settings until the
// log's rows are drawn, the longest frame while it opens, a search over all the text, opening one
// request; the peer in the same run is the same Settings opened with an empty log. The first open
// of a run reads the log across the host bridge; later opens find it in memory.
//
//   flock /tmp/korvane-e2e.lock scripts/with-desktop.sh node bench/ai_log.mjs [requests] [excerpt chars]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";
import { SETTLE_IN_PAGE } from "./pageSettle.mjs";

const REQUESTS = Number(process.argv[2] ?? 500);
const EXCERPT_CHARS = Number(process.argv[3] ?? 16000);
const ROUNDS = 5;
const SYSTEM =
  "You are the Korvane AI assistant. Answer helpfully, accurately and concisely. If a 'Context' section is provided, rely on it first; the context is transient and is never stored (zero-retention).";

function excerptText(index) {
  const line = `Row ${index}: invoice HD-${index} for Cà phê Sáng, 29,000,000 ₫, due 24/08/2026. `;
  return line.repeat(Math.ceil(EXCERPT_CHARS / line.length)).slice(0, EXCERPT_CHARS);
}

function request(index) {
  const header = `File: contracts/contract-${index}.pdf\nContent (excerpt):\n`;
  const context = `Context:\n${header}${excerptText(index)}`;
  const entry = {
    id: `ai_bench${index}`,
    time: Date.UTC(2026, 7 + Math.floor(index / 200), 1 + (index % 28), 9, index % 60),
    view: index % 3 === 0 ? "files" : "chat",
    model: "cloud-m",
    messages: [
      { role: "system", content: SYSTEM },
      { role: "user", content: context },
      { role: "user", content: `Question ${index}: what does contract ${index} say about payment?` },
    ],
    language: "en",
    excerpts: [{ source: `contracts/contract-${index}.pdf`, message: 1, start: "Context:\n".length + header.length, end: context.length }],
    masked: 0,
    estimatedTokens: 4100,
    chargedTokens: 4000 + index,
    outcome: { kind: "answered", answerChars: 800 },
    size: 0,
  };
  entry.size = JSON.stringify(entry).length;
  return entry;
}

function homeWith(log) {
  const home = mkdtempSync(join(tmpdir(), "korvane-ai-log-bench-"));
  const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
  mkdirSync(dataDir, { recursive: true });
  writeFileSync(
    join(dataDir, "korvane-data.json"),
    JSON.stringify({ "setting.tour.seen": true, "setting.token.autoDaily": false, "setting.ui.activeModule": "files", "ai.requestLog": log }),
  );
  return home;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const helpers = `${SETTLE_IN_PAGE}
  // Frame gaps from now until stop() is called.
  const watchFrames = () => {
    const gaps = [];
    let last = performance.now();
    let running = true;
    const tick = () => {
      const now = performance.now();
      gaps.push(now - last);
      last = now;
      if (running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    return () => { running = false; return gaps; };
  };
  const log = () => document.querySelector("[data-testid=ai-log]");
  const rows = () => document.querySelectorAll("[data-testid=ai-log] [role=row][data-request]").length;`;

async function measure(home, count) {
  const app = await Desktop.launch({ home });
  const run = async (name, body) => {
    const answer = await app.evalAsync(`${helpers}\n${body}`, [count]);
    if (!answer.ok) throw new Error(`${name}: ${answer.e}`);
    return answer.v;
  };
  try {
    await app.waitFor("document.querySelector('.rail [data-view=settings]')", 30000);
    const results = { open: [], longestFrame: [], search: [], clearSearch: [], openRequest: [] };
    let drawn = 0;
    for (let round = 0; round < ROUNDS; round++) {
      const opened = await run("open", `
        document.querySelector('.rail [data-view="files"]').click();
        await settle(() => !document.querySelector(".settings-view"));
        const stop = watchFrames();
        const t0 = performance.now();
        document.querySelector('.rail [data-view="settings"]').click();
        await settle(() => log()?.dataset.loaded === "true" && log().dataset.count === String(a[0]) && (a[0] === 0 || rows() > 0));
        const elapsed = performance.now() - t0;
        const gaps = stop();
        return { elapsed, longest: Math.max(...gaps), rows: rows() };`);
      results.open.push(opened.elapsed);
      results.longestFrame.push(opened.longest);
      drawn = Math.max(drawn, opened.rows);
      if (count === 0) continue;
      results.search.push(
        await run("search", `
          const field = document.querySelector("[data-testid=ai-log] input[type=search]");
          const type = (text) => {
            Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, text);
            field.dispatchEvent(new Event("input", { bubbles: true }));
          };
          const t0 = performance.now();
          type("contract 499 say");
          await settle(() => rows() === 1);
          const elapsed = performance.now() - t0;
          type("");
          await settle(() => rows() > 1);
          return elapsed;`),
      );
      results.openRequest.push(
        await run("openRequest", `
          const t0 = performance.now();
          document.querySelector("[data-testid=ai-log] [role=row][data-request]").click();
          await settle(() => !!document.querySelector("[data-testid=ai-request-detail] details[data-source]"));
          const elapsed = performance.now() - t0;
          document.querySelector("[data-testid=ai-request-detail] .kit-dialog__actions button").click();
          await settle(() => !document.querySelector("[data-testid=ai-request-detail]"));
          return elapsed;`),
      );
    }
    return { results, drawn };
  } finally {
    await app.close();
  }
}

const full = homeWith(Array.from({ length: REQUESTS }, (_, index) => request(index)));
const empty = homeWith([]);
try {
  const withLog = await measure(full, REQUESTS);
  const peer = await measure(empty, 0);
  const logChars = REQUESTS * request(0).size;
  console.log(`AI activity in Settings, ${REQUESTS} requests with ${EXCERPT_CHARS.toLocaleString("en-US")}-character excerpts (~${(logChars / 1048576).toFixed(1)} MB of log); ${ROUNDS} rounds, medians unless said (ms):`);
  const first = (name, run) => run.results[name][0].toFixed(1);
  console.log(`  first open of the run, rows drawn      ${first("open", withLog).padStart(8)}   (peer, empty log: ${first("open", peer)})`);
  console.log(`  longest frame during that open         ${first("longestFrame", withLog).padStart(8)}   (peer, empty log: ${first("longestFrame", peer)})`);
  console.log(`  later opens, rows drawn                ${median(withLog.results.open.slice(1)).toFixed(1).padStart(8)}   (peer, empty log: ${median(peer.results.open.slice(1)).toFixed(1)})`);
  console.log(`  longest frame during later opens       ${median(withLog.results.longestFrame.slice(1)).toFixed(1).padStart(8)}   (peer, empty log: ${median(peer.results.longestFrame.slice(1)).toFixed(1)})`);
  console.log(`  search over all the text               ${median(withLog.results.search).toFixed(1).padStart(8)}`);
  console.log(`  open one request                       ${median(withLog.results.openRequest).toFixed(1).padStart(8)}`);
  console.log(`  request rows in the page: ${withLog.drawn} of ${REQUESTS}`);
} finally {
  rmSync(full, { recursive: true, force: true });
  rmSync(empty, { recursive: true, force: true });
}
