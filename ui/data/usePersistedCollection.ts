import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { lastKnownLocked } from "./encryptedState";
import { raiseToast } from "./events";
import { loadValue, saveValue } from "./workData";

export interface CollectionRecord {
  id: string;
}

export interface PersistedCollectionOptions {
  /** Asked at each change; false keeps the change on screen only (e.g. chat history turned off). */
  shouldPersist?: () => boolean;
}

/** How a list is kept in the data map, when not as the bare list. */
export interface StoredShape<T> {
  /** The stored value as a list; a stored array is taken as it is when not given. */
  fromStored?: (stored: unknown) => readonly T[];
  /** What is written for a list (the list wrapped with its shape's version, say); the list itself otherwise. */
  toStored?: (list: readonly T[]) => unknown;
}

export interface PersistedCollection<T extends CollectionRecord> {
  items: readonly T[];
  /** True until the stored list has been read. */
  loading: boolean;
  /** The store was locked when the view last rendered: every change will be refused. */
  readOnly: boolean;
  /** Puts the record at the front. */
  add(record: T): void;
  /** Lays `patch` over the record with that id; no match changes nothing (but still writes). */
  update(id: string, patch: Partial<T>): void;
  /** Drops every record with that id. */
  remove(id: string): void;
  replaceAll(list: readonly T[]): void;
  /** Any other change, made from the latest list (not the rendered one). */
  change(makeNext: (list: readonly T[]) => readonly T[]): void;
}

/**
 * Whether a stored list element can be one of the collection's records: an object with a text id.
 * Anything else in a damaged list (null, a number) is left out, so no change trips over it.
 */
function isRecord<T extends CollectionRecord>(value: unknown): value is T {
  return typeof value === "object" && value !== null && !Array.isArray(value) && typeof (value as { id?: unknown }).id === "string";
}

export const LOCKED_TOAST_TITLE = "Data is locked";
export const LOCKED_TOAST_BODY =
  "Unlock with your recovery code in Settings before making changes — nothing was saved.";

/**
 * One list of records kept under one data-map key. A key never stored before takes `initial`
 * (its seed), which is written at once. Changes made before the stored list has arrived are
 * shown at once and, when it comes, made again on top of it and written (a question asked while
 * the conversations were still loading is not lost).
 */
export function usePersistedCollection<T extends CollectionRecord>(
  key: string,
  initial: readonly T[],
  options: PersistedCollectionOptions & StoredShape<T> = {},
): PersistedCollection<T> {
  const [items, setItems] = useState<readonly T[]>(initial);
  const [loading, setLoading] = useState(true);
  // Changes build on the latest list, not the rendered one, so several in a row all take effect.
  const latest = useRef<readonly T[]>(initial);
  const loaded = useRef(false);
  const currentKey = useRef(key);
  const initialList = useRef(initial);
  const shouldPersist = useRef(options.shouldPersist);
  const storedShape = useRef({ fromStored: options.fromStored, toStored: options.toStored });
  type Change = (list: readonly T[]) => readonly T[];
  const changedWhileLoading = useRef<Change[]>([]);

  useEffect(() => {
    initialList.current = initial;
    shouldPersist.current = options.shouldPersist;
    storedShape.current = { fromStored: options.fromStored, toStored: options.toStored };
  });

  useEffect(() => {
    let shown = true;
    currentKey.current = key;
    loaded.current = false;
    changedWhileLoading.current = [];
    latest.current = initialList.current;
    setItems(initialList.current);
    setLoading(true);
    const { fromStored, toStored } = storedShape.current;
    const seed = toStored === undefined ? initialList.current : toStored(initialList.current);
    void loadValue<unknown>(key, seed).then((stored) => {
      if (!shown) return;
      const storedList =
        fromStored !== undefined
          ? fromStored(stored)
          : Array.isArray(stored)
            ? stored.filter((item: unknown) => isRecord<T>(item))
            : initialList.current;
      const early = changedWhileLoading.current;
      changedWhileLoading.current = [];
      const list = early.reduce((current, change) => change(current), storedList);
      latest.current = list;
      setItems(list);
      loaded.current = true;
      setLoading(false);
      if (early.length > 0) persistIfAllowed(list);
    });
    return () => {
      shown = false;
    };
  }, [key]);

  const persistIfAllowed = useCallback((list: readonly T[]) => {
    const persist = shouldPersist.current;
    if (persist !== undefined && !persist()) return;
    const { toStored } = storedShape.current;
    void saveValue(currentKey.current, toStored === undefined ? list : toStored(list));
  }, []);

  const change = useCallback(
    (makeNext: Change) => {
      if (lastKnownLocked()) {
        raiseToast({ title: LOCKED_TOAST_TITLE, body: LOCKED_TOAST_BODY });
        return;
      }
      const next = makeNext(latest.current);
      latest.current = next;
      setItems(next);
      if (loaded.current) persistIfAllowed(next);
      else changedWhileLoading.current.push(makeNext);
    },
    [persistIfAllowed],
  );

  const add = useCallback((record: T) => change((list) => [record, ...list]), [change]);
  const update = useCallback(
    (id: string, patch: Partial<T>) =>
      change((list) => list.map((record) => (record.id === id ? { ...record, ...patch } : record))),
    [change],
  );
  const remove = useCallback(
    (id: string) => change((list) => list.filter((record) => record.id !== id)),
    [change],
  );
  const replaceAll = useCallback((list: readonly T[]) => change(() => list), [change]);

  const readOnly = lastKnownLocked();
  return useMemo(
    () => ({ items, loading, readOnly, add, update, remove, replaceAll, change }),
    [items, loading, readOnly, add, update, remove, replaceAll, change],
  );
}
