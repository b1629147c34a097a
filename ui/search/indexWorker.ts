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

scope.onmessage = (event) => {
  const reply = answer(index, event.data);
  if (reply !== null) scope.postMessage(reply);
};
