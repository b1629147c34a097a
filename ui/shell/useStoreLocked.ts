import { useCallback, useEffect, useRef, useState } from "react";
import { isStoreLocked } from "../data/encryptedState";
import { onStoreLocked } from "../data/events";
import { useSettingsEvent } from "./useSettingsEvent";

/**
 * Whether the data map is locked: asked at mount and after every setting change; a
 * `korvane:store-locked` event says so at once and outdates any check still running.
 */
export function useStoreLocked(): boolean {
  const [locked, setLocked] = useState(false);
  const generation = useRef(0);
  const check = useCallback(() => {
    const mine = ++generation.current;
    isStoreLocked().then(
      (answer) => mine === generation.current && setLocked(answer),
      () => mine === generation.current && setLocked(false),
    );
  }, []);
  useEffect(() => {
    const stop = onStoreLocked(() => {
      generation.current++;
      setLocked(true);
    });
    check();
    return stop;
  }, [check]);
  useSettingsEvent(check);
  return locked;
}
