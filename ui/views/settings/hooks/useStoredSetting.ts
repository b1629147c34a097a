import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, setSetting } from "../../../data/settings";

/**
 * A setting read once at mount (undefined until then, so the row can show itself busy) and
 * written at once on change. The row keeps what the user chose even while a locked store drops it.
 */
export function useStoredSetting<T>(key: string, fallback: T): [T | undefined, (value: T) => void] {
  const [value, setValue] = useState<T | undefined>(undefined);
  const fallbackRef = useRef(fallback);
  useEffect(() => {
    let live = true;
    void getSetting<T>(key, fallbackRef.current).then((stored) => live && setValue(stored));
    return () => {
      live = false;
    };
  }, [key]);
  const write = useCallback(
    (next: T) => {
      setValue(next);
      void setSetting(key, next);
    },
    [key],
  );
  return [value, write];
}
