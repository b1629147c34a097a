import { useCallback, useEffect, useRef, useState } from "react";
import { holdsBackWrites } from "../../../../data/pendingWrites";
import { getSetting, setSetting } from "../../../../data/settings";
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

/**
 * The assistant's threads, kept as "files.threads": read and capped when the view opens, then
 * written (capped) 400 ms after the last change. Leaving the view writes a pending change at once,
 * so a question asked just before leaving is not lost.
 */
export function useAssistantThreads(): AssistantThreads {
  const [threads, setThreads] = useState<Threads>({});
  const latest = useRef<Threads>(threads);
  const loaded = useRef(false);
  const changedBeforeLoad = useRef(false);
  const pending = useRef<number | undefined>(undefined);
  const idCounter = useRef(0);

  const write = useCallback(() => {
    pending.current = undefined;
    void setSetting("files.threads", capThreads(latest.current));
  }, []);
  // Leaving the view, or closing the window, writes a pending change at once.
  const flushPending = useCallback(() => {
    if (pending.current === undefined) return;
    window.clearTimeout(pending.current);
    write();
  }, [write]);

  useEffect(() => {
    let open = true;
    void getSetting<unknown>("files.threads", {}).then((stored) => {
      if (!open) return;
      const capped = capThreads(stored);
      // Questions asked before the stored threads arrived stay, after the older ones.
      const merged: Record<string, readonly AssistantMessage[]> = { ...capped };
      for (const [key, list] of Object.entries(latest.current)) merged[key] = [...(capped[key] ?? []), ...list];
      idCounter.current = Math.max(idCounter.current, firstFreeId(merged, Date.now()));
      latest.current = merged;
      setThreads(merged);
      loaded.current = true;
      if (changedBeforeLoad.current) write();
    });
    return () => {
      open = false;
      flushPending();
    };
  }, [write, flushPending]);
  useEffect(() => holdsBackWrites(flushPending), [flushPending]);

  const update = useCallback(
    (change: (threads: Threads) => Threads) => {
      const next = change(latest.current);
      if (next === latest.current) return;
      latest.current = next;
      setThreads(next);
      if (!loaded.current) {
        changedBeforeLoad.current = true;
        return;
      }
      window.clearTimeout(pending.current);
      pending.current = window.setTimeout(write, ASSISTANT_WRITE_DELAY_MS);
    },
    [write],
  );

  const nextId = useCallback(() => {
    idCounter.current = Math.max(idCounter.current + 1, firstFreeId(latest.current, Date.now()));
    return idCounter.current;
  }, []);

  return { threads, update, nextId };
}
