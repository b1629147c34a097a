import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, setSetting } from "../../../data/settings";

/**
 * A setting the view reads when it opens (values that fail `isValid` are ignored) and writes on
 * every change. A choice the user makes before that read has answered wins over the stored value:
 * it stays on screen and is written once the read is done (so a fast first click is neither undone
 * by the value arriving after it nor overwritten by a write racing the read).
 */
export function useStoredChoice<T>(key: string, fallback: T, isValid: (value: unknown) => value is T): [T, (value: T) => void] {
  const [value, setValue] = useState<T>(fallback);
  const read = useRef(false);
  const chosenBeforeRead = useRef<{ value: T } | null>(null);
  const validator = useRef(isValid);
  const initial = useRef(fallback);

  useEffect(() => {
    let open = true;
    void getSetting<unknown>(key, initial.current).then((stored) => {
      if (!open) return;
      read.current = true;
      const chosen = chosenBeforeRead.current;
      chosenBeforeRead.current = null;
      if (chosen !== null) void setSetting(key, chosen.value);
      else if (validator.current(stored)) setValue(stored);
    });
    return () => {
      open = false;
    };
  }, [key]);

  const change = useCallback(
    (next: T) => {
      setValue(next);
      if (read.current) void setSetting(key, next);
      else chosenBeforeRead.current = { value: next };
    },
    [key],
  );
  return [value, change];
}
