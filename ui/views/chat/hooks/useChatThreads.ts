import { useCallback, useLayoutEffect, useMemo, useRef } from "react";
import { lastKnownLocked } from "../../../data/encryptedState";
import { usePersistedCollection } from "../../../data/usePersistedCollection";
import { storedThreads } from "../model/storedThreads";
import type { ChatThread } from "../model/types";
import { THREADS_KEY } from "../model/types";

export { THREADS_KEY };
const NO_THREADS: readonly ChatThread[] = [];

export interface ChatThreads {
  items: readonly ChatThread[];
  loading: boolean;
  /** The record as last written, also between renders (answers arrive asynchronously). */
  find(id: string | null): ChatThread | undefined;
  add(thread: ChatThread): void;
  update(id: string, patch: Partial<Omit<ChatThread, "id">>): void;
  /** Answers the removed record and its place in the stored list; null when nothing was removed. */
  remove(id: string): RemovedThread | null;
  /** Puts a removed record back at its place (or the end, when the list got shorter meanwhile). */
  restore(removed: RemovedThread): void;
}

export interface RemovedThread {
  thread: ChatThread;
  index: number;
}

/** The stored conversations; written only while `isSaving` answers true. */
export function useChatThreads(isSaving: () => boolean): ChatThreads {
  const collection = usePersistedCollection<ChatThread>(THREADS_KEY, NO_THREADS, { shouldPersist: isSaving, fromStored: storedThreads });
  const latest = useRef(collection.items);
  useLayoutEffect(() => {
    latest.current = collection.items;
  }, [collection.items]);

  // A locked store refuses every change (the collection says so in a toast), so the mirror
  // follows only changes that can take effect.
  const { add: addRecord, update: updateRecord, remove: removeRecord, replaceAll } = collection;

  const find = useCallback((id: string | null) => (id === null ? undefined : latest.current.find((t) => t.id === id)), []);
  const add = useCallback(
    (thread: ChatThread) => {
      addRecord(thread);
      if (!lastKnownLocked()) latest.current = [thread, ...latest.current];
    },
    [addRecord],
  );
  const update = useCallback(
    (id: string, patch: Partial<Omit<ChatThread, "id">>) => {
      updateRecord(id, patch);
      if (!lastKnownLocked()) latest.current = latest.current.map((t) => (t.id === id ? { ...t, ...patch } : t));
    },
    [updateRecord],
  );
  const remove = useCallback(
    (id: string): RemovedThread | null => {
      const index = latest.current.findIndex((t) => t.id === id);
      const thread = latest.current[index];
      removeRecord(id);
      if (lastKnownLocked()) return null;
      latest.current = latest.current.filter((t) => t.id !== id);
      return thread === undefined ? null : { thread, index };
    },
    [removeRecord],
  );
  const restore = useCallback(
    ({ thread, index }: RemovedThread) => {
      const others = latest.current.filter((t) => t.id !== thread.id);
      const next = [...others.slice(0, index), thread, ...others.slice(index)];
      replaceAll(next);
      if (!lastKnownLocked()) latest.current = next;
    },
    [replaceAll],
  );

  return useMemo(
    () => ({ items: collection.items, loading: collection.loading, find, add, update, remove, restore }),
    [collection.items, collection.loading, find, add, update, remove, restore],
  );
}
