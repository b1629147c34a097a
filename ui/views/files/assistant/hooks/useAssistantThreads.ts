import { useCallback, useRef } from "react";
import { useDraft } from "../../../../data/useDraft";
import type { AssistantMessage, Threads } from "../model/threads";
import { capThreads, firstFreeId } from "../model/threads";

/** Threads and the draft are written this long after their last change. */
export const ASSISTANT_WRITE_DELAY_MS = 400;

export interface AssistantThreads {
  threads: Threads;
  update(change: (threads: Threads) => Threads): void;
  /** An identifier no stored or earlier message carries. */
  nextId(): number;
}

/** Questions asked before the stored threads arrived stay, after the older ones. */
function mergeThreads(stored: Threads, local: Threads): Threads {
  const merged: Record<string, readonly AssistantMessage[]> = { ...stored };
  for (const [key, list] of Object.entries(local)) merged[key] = [...(stored[key] ?? []), ...list];
  return merged;
}

const noThreads: Threads = {};

/**
 * The assistant's threads, kept as "files.threads": read and capped when the view opens, then
 * written (capped) 400 ms after the last change. Leaving the view writes a pending change at once,
 * so a question asked just before leaving is not lost.
 */
export function useAssistantThreads(): AssistantThreads {
  const threads = useDraft<Threads>("files.threads", {
    empty: noThreads,
    parse: capThreads,
    toStored: capThreads,
    merge: mergeThreads,
    isEmpty: (value) => Object.keys(value).length === 0,
    delayMs: ASSISTANT_WRITE_DELAY_MS,
  });
  const idCounter = useRef(0);
  const { current, set } = threads;

  const nextId = useCallback(() => {
    idCounter.current = Math.max(idCounter.current + 1, firstFreeId(current(), Date.now()));
    return idCounter.current;
  }, [current]);

  return { threads: threads.value, update: set, nextId };
}
