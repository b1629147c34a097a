// The index's own thread: building and querying never hold up the page.

import type { IndexReply, IndexRequest } from "./protocol";
import { answer } from "./protocol";
import { SearchIndex } from "./searchIndex";

interface WorkerScope {
  onmessage: ((event: MessageEvent<IndexRequest>) => void) | null;
  postMessage(message: IndexReply): void;
}

const scope = self as unknown as WorkerScope;
const index = new SearchIndex();
/** Milliseconds since 1970 on the clock the page reads too, so a trip can be timed across threads. */
const clock = () => performance.timeOrigin + performance.now();

scope.onmessage = (event) => {
  const received = clock();
  const reply = answer(index, event.data);
  if (reply === null) return;
  reply.trip = { received, answered: clock() };
  scope.postMessage(reply);
};
