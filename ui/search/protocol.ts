// What the page and the index worker say to each other. The worker runs `answer` on each message;
// tests run the same function in the page.

import type { SearchIndex } from "./searchIndex";
import type { SearchEntry, SearchGroup } from "./types";

export type IndexRequest =
  | { type: "put"; kind: string; entries: readonly SearchEntry[] }
  | { type: "remove"; kind: string; ids: readonly string[] }
  | { type: "removeKind"; kind: string }
  | { type: "clear" }
  | { type: "query"; seq: number; text: string; perKind: number };

export interface IndexReply {
  type: "results";
  seq: number;
  text: string;
  groups: SearchGroup[];
  /** Records the index holds when it answered. */
  size: number;
  /** Where the question's time went in the index (read by the benchmark). */
  steps?: Record<string, number>;
  /** When the worker took the question and when it answered, in milliseconds since 1970. */
  trip?: { received: number; answered: number };
}

/** Applies one request to the index; a query is answered, changes are not. */
export function answer(index: SearchIndex, request: IndexRequest): IndexReply | null {
  switch (request.type) {
    case "put":
      for (const entry of request.entries) index.put(request.kind, entry);
      return null;
    case "remove":
      for (const id of request.ids) index.remove(request.kind, id);
      return null;
    case "removeKind":
      index.removeKind(request.kind);
      return null;
    case "clear":
      index.clear();
      return null;
    case "query":
    {
      const t0 = performance.now();
      const groups = index.query(request.text, request.perKind);
      const total = performance.now() - t0;
      return { type: "results", seq: request.seq, text: request.text, groups, size: index.size, steps: { ...index.steps, total } };
    }
  }
}
