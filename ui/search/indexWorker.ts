// The index's own thread: building and querying never hold up the page.

import type { IndexReply, IndexRequest } from "./protocol";
import { IndexHost } from "./protocol";
import { SearchIndex } from "./searchIndex";

interface WorkerScope {
  onmessage: ((event: MessageEvent<IndexRequest>) => void) | null;
  postMessage(message: IndexReply): void;
}

const scope = self as unknown as WorkerScope;

// A task queued behind the page's messages: a message to itself (timers nested this deep would
// be held back 4 ms each).
const tasks: (() => void)[] = [];
const channel = new MessageChannel();
channel.port1.onmessage = () => tasks.shift()?.();
const later = (task: () => void) => {
  tasks.push(task);
  channel.port2.postMessage(null);
};

const host = new IndexHost(new SearchIndex(), (reply) => scope.postMessage(reply), later);
scope.onmessage = (event) => host.receive(event.data);
