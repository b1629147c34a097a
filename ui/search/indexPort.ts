// The line to the index: a worker in the app, the same code in the page for tests.

import type { IndexReply, IndexRequest } from "./protocol";
import { IndexHost } from "./protocol";
import { SearchIndex } from "./searchIndex";

export interface IndexPort {
  post(request: IndexRequest): void;
  /** The one listener for answers. */
  onReply(listener: (reply: IndexReply) => void): void;
  close(): void;
}

/**
 * The index on its own thread. Where there are no workers (unit tests under Node) it runs in the
 * page instead; the app's web view always has them.
 */
export function workerPort(): IndexPort {
  if (typeof Worker === "undefined") return pagePort();
  const worker = new Worker(new URL("./indexWorker.ts", import.meta.url), { type: "module" });
  return {
    post: (request) => worker.postMessage(request),
    onReply(listener) {
      worker.onmessage = (event: MessageEvent<IndexReply>) => listener(event.data);
    },
    close: () => worker.terminate(),
  };
}

/** The index in the page, answering after the current task as a worker would. */
export function pagePort(index = new SearchIndex()): IndexPort {
  let listener: (reply: IndexReply) => void = () => undefined;
  let open = true;
  const later = (task: () => void) =>
    setTimeout(() => {
      if (open) task();
    }, 0);
  const host = new IndexHost(index, (reply) => listener(reply), later);
  return {
    post(request) {
      // Copied as a worker's message would be, so no caller shares objects with the index.
      const copy = structuredClone(request);
      later(() => host.receive(copy));
    },
    onReply(next) {
      listener = next;
    },
    close() {
      open = false;
    },
  };
}
