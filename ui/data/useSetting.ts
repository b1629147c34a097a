import { useCallback, useEffect, useRef, useState } from "react";
import { onSettingChanged } from "./events";
import { getSetting, knownSetting, setSetting } from "./settings";

/** A new value made from the current one (add a path to a list, flip one entry of a map). */
export type SettingChange<T> = (current: T) => T;

export interface SettingOptions<T> {
  /** A stored value failing this shows the fallback instead. */
  isValid?(stored: unknown): stored is T;
  /** Makes the shown value of what is stored; undefined shows the fallback. */
  parse?(stored: unknown): T | undefined;
}

/** What a view shows of a stored value: the fallback when it is refused. */
function shownValue<T>(stored: unknown, fallback: T, { isValid, parse }: SettingOptions<T>): T {
  if (parse !== undefined) return parse(stored) ?? fallback;
  return isValid === undefined || isValid(stored) ? (stored as T) : fallback;
}

/** Whether two stored values are the same data (settings are plain JSON). */
function sameStored(a: unknown, b: unknown): boolean {
  return Object.is(a, b) || JSON.stringify(a) === JSON.stringify(b);
}

/** The value (the fallback until read), a change that writes through, and whether it was read. */
export type Setting<T> = readonly [value: T, change: (next: T | SettingChange<T>) => void, loaded: boolean];

/**
 * One setting of the data map as a view sees it. It is read when the view opens and again
 * whenever another part of the app writes it (`korvane:setting`); a read overtaken by a newer one
 * or by the user's own change is dropped. A change shows at once and is written through. Changes
 * made before the first read has answered are laid over the stored value when it comes and then
 * written, so a quick first click is neither undone by the read nor wipes what was stored. The
 * announcement of the view's own write is not read back: a locked store, which keeps nothing,
 * would otherwise turn the control back under the user's hand. A value the run already holds in
 * memory is shown (as read) from the first render, so the view never draws the fallback first.
 */
export function useSetting<T>(key: string, fallback: T, options: SettingOptions<T> = {}): Setting<T> {
  const [first] = useState(() => {
    const known = knownSetting<unknown>(key, fallback);
    return known === undefined ? null : { stored: known.value, value: shownValue(known.value, fallback, options) };
  });
  const [shown, setShown] = useState<{ value: T; loaded: boolean }>(() => (first === null ? { value: fallback, loaded: false } : { value: first.value, loaded: true }));
  const current = useRef(shown.value);
  const loaded = useRef(shown.loaded);
  /** The stored value behind what is shown, so that a read bringing the same data changes nothing. */
  const shownStored = useRef<{ value: unknown } | null>(first === null ? null : { value: first.stored });
  const shownKey = useRef(key);
  const early = useRef<SettingChange<T>[]>([]);
  const generation = useRef(0);
  const ownWrites = useRef(0);
  const fallbackRef = useRef(fallback);
  const optionsRef = useRef(options);
  optionsRef.current = options;

  const show = useCallback((value: T, isLoaded: boolean) => {
    current.current = value;
    setShown((previous) => (Object.is(previous.value, value) && previous.loaded === isLoaded ? previous : { value, loaded: isLoaded }));
  }, []);

  const write = useCallback(
    (value: T) => {
      ownWrites.current++;
      const done = () => {
        ownWrites.current--;
      };
      void setSetting(key, value).then(done, done);
    },
    [key],
  );

  useEffect(() => {
    if (shownKey.current !== key) {
      // Another key: what is shown belongs to the one before until this one is read.
      shownKey.current = key;
      loaded.current = false;
      early.current = [];
      shownStored.current = null;
    }
    const read = () => {
      const mine = ++generation.current;
      void getSetting<unknown>(key, fallbackRef.current).then((stored) => {
        if (mine !== generation.current) return;
        const changes = early.current;
        early.current = [];
        loaded.current = true;
        if (changes.length === 0 && shownStored.current !== null && sameStored(stored, shownStored.current.value)) {
          show(current.current, true);
          return;
        }
        const value = changes.reduce((value, change) => change(value), shownValue(stored, fallbackRef.current, optionsRef.current));
        shownStored.current = { value: changes.length === 0 ? stored : value };
        show(value, true);
        if (changes.length > 0) write(value);
      });
    };
    read();
    const stop = onSettingChanged((changed) => {
      if (changed === key && ownWrites.current === 0) read();
    });
    return () => {
      stop();
      generation.current++;
    };
  }, [key, show, write]);

  const change = useCallback(
    (next: T | SettingChange<T>) => {
      const step: SettingChange<T> = typeof next === "function" ? (next as SettingChange<T>) : () => next;
      const value = step(current.current);
      if (loaded.current) {
        // A read still on its way answers with what was there before this change.
        generation.current++;
        shownStored.current = { value };
        write(value);
      } else {
        early.current.push(step);
      }
      show(value, loaded.current);
    },
    [show, write],
  );

  return [shown.value, change, shown.loaded];
}
