import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting } from "../data/settings";
import { useSettingsEvent } from "./useSettingsEvent";

/**
 * The value of a setting, `fallback` until the first read answers. Read again after every
 * `korvane:setting` event; an answer that arrives after a newer read was started is dropped.
 */
export function useSetting<T>(key: string, fallback: T): T {
  const [value, setValue] = useState<T>(fallback);
  const fallbackRef = useRef(fallback);
  const generation = useRef(0);

  const read = useCallback(() => {
    const mine = ++generation.current;
    void getSetting<T>(key, fallbackRef.current).then((stored) => {
      if (mine === generation.current) setValue(stored);
    });
  }, [key]);

  useEffect(() => {
    read();
    return () => {
      generation.current++;
    };
  }, [read]);
  useSettingsEvent(read);

  return value;
}
