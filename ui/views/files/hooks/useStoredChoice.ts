import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, setSetting } from "../../../data/settings";

/**
 * A setting the view reads when it opens (values that fail `isValid` are ignored) and writes on
 * every change made after that read, so a fast first click never overwrites a stored choice
 * with the default.
 */
export function useStoredChoice<T>(key: string, fallback: T, isValid: (value: unknown) => value is T): [T, (value: T) => void] {
  const [value, setValue] = useState<T>(fallback);
  const read = useRef(false);
  const validator = useRef(isValid);
  const initial = useRef(fallback);

  useEffect(() => {
    let open = true;
    void getSetting<unknown>(key, initial.current).then((stored) => {
      if (!open) return;
      if (validator.current(stored)) setValue(stored);
      read.current = true;
    });
    return () => {
      open = false;
    };
  }, [key]);

  const change = useCallback(
    (next: T) => {
      setValue(next);
      if (read.current) void setSetting(key, next);
    },
    [key],
  );
  return [value, change];
}
