import { useCallback, useEffect, useRef, useState } from "react";
import { holdsBackWrites, trackWrite } from "./pendingWrites";
import { getSetting, setSetting } from "./settings";

export const DRAFT_DELAY_MS = 400;

export interface DraftOptions<T> {
  /** The value while nothing is stored, and what `clear` leaves. */
  empty: T;
  /** The stored value as this draft's shape: repaired, or `empty` when it cannot be read. */
  parse(stored: unknown): T;
  /** Pause after the last change before it is written; 400 ms unless given. */
  delayMs?: number;
  /** What is written for a value (a list capped to its limit, say); the value itself otherwise. */
  toStored?(value: T): unknown;
  /**
   * Lays what the user made before the stored value arrived onto the stored value. Without it,
   * what the user made replaces the stored value, unless it is empty again.
   */
  merge?(stored: T, local: T): T;
  /** Whether a value holds nothing worth keeping over a stored one; empty text by default. */
  isEmpty?(value: T): boolean;
}

export interface Draft<T> {
  value: T;
  /** The stored value has arrived. */
  loaded: boolean;
  /** The newest value, changes not yet rendered included. */
  current(): T;
  /** A change: shown at once, written after the pause that follows the last one. */
  set(next: T | ((current: T) => T)): void;
  /**
   * Empties the draft and writes that at once (its text was sent): a stored value arriving later
   * is not brought back.
   */
  clear(): void;
  /** Writes a change still waiting for its pause now. Leaving the view and closing the window do it. */
  flush(): void;
}

function emptyText(value: unknown): boolean {
  return value === "" || value === undefined || value === null;
}

/**
 * A value kept as a setting and written a moment after the user stops changing it: an unsent
 * question, threads of answers. It is read when the view opens, and the user may change it before
 * the stored value has arrived (a busy machine): such a change is kept, shown and written, never
 * replaced by the stored value, and a value cleared by sending does not come back. Leaving the
 * view or closing the window writes whatever is still waiting.
 */
export function useDraft<T>(key: string, options: DraftOptions<T>): Draft<T> {
  const [value, setShown] = useState<T>(options.empty);
  const [loaded, setLoaded] = useState(false);
  const opts = useRef(options);
  useEffect(() => {
    opts.current = options;
  });

  const latest = useRef<T>(options.empty);
  const isLoaded = useRef(false);
  // Changed, or cleared by sending, before the stored value arrived.
  const changedBeforeLoad = useRef(false);
  const clearedBeforeLoad = useRef(false);
  const pending = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const isEmpty = useCallback((candidate: T) => (opts.current.isEmpty ?? emptyText)(candidate), []);
  const show = useCallback((next: T) => {
    latest.current = next;
    setShown(() => next);
  }, []);
  const write = useCallback(
    (next: T) => {
      pending.current = undefined;
      const { toStored } = opts.current;
      void setSetting(key, toStored === undefined ? next : toStored(next));
    },
    [key],
  );
  const schedule = useCallback(() => {
    clearTimeout(pending.current);
    pending.current = setTimeout(() => write(latest.current), opts.current.delayMs ?? DRAFT_DELAY_MS);
  }, [write]);

  /** Takes the stored value; answers whether what the user made is kept (and so still to be written). */
  const take = useCallback(
    (stored: unknown): boolean => {
      isLoaded.current = true;
      setLoaded(true);
      const { parse, merge } = opts.current;
      const local = latest.current;
      const keepsLocal = (changedBeforeLoad.current || clearedBeforeLoad.current) && !isEmpty(local);
      changedBeforeLoad.current = false;
      if (keepsLocal) {
        show(merge === undefined ? local : merge(parse(stored), local));
        return true;
      }
      if (!clearedBeforeLoad.current) show(parse(stored));
      return false;
    },
    [isEmpty, show],
  );

  const flush = useCallback(() => {
    if (pending.current !== undefined) {
      clearTimeout(pending.current);
      write(latest.current);
      return;
    }
    if (isLoaded.current || !changedBeforeLoad.current || isEmpty(latest.current)) return;
    // Made before the stored value arrived, and the view may not live to see it arrive.
    if (opts.current.merge === undefined) {
      write(latest.current);
      return;
    }
    void trackWrite(
      getSetting<unknown>(key, undefined).then((stored) => {
        if (!isLoaded.current && take(stored)) write(latest.current);
      }),
    );
  }, [isEmpty, key, take, write]);

  useEffect(() => {
    let open = true;
    isLoaded.current = false;
    void getSetting<unknown>(key, undefined).then((stored) => {
      if (!open || isLoaded.current) return;
      if (take(stored)) schedule();
    });
    return () => {
      open = false;
      flush();
    };
  }, [flush, key, schedule, take]);
  useEffect(() => holdsBackWrites(flush), [flush]);
  useEffect(() => () => clearTimeout(pending.current), []);

  const set = useCallback(
    (next: T | ((current: T) => T)) => {
      const value = typeof next === "function" ? (next as (current: T) => T)(latest.current) : next;
      if (Object.is(value, latest.current)) return;
      show(value);
      if (isLoaded.current) schedule();
      else changedBeforeLoad.current = true;
    },
    [schedule, show],
  );

  const clear = useCallback(() => {
    clearTimeout(pending.current);
    if (!isLoaded.current) {
      clearedBeforeLoad.current = true;
      changedBeforeLoad.current = false;
    }
    const { empty } = opts.current;
    show(empty);
    write(empty);
  }, [show, write]);

  const current = useCallback(() => latest.current, []);
  return { value, loaded, current, set, clear, flush };
}
