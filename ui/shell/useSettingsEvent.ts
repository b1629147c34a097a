import { useEffect, useRef } from "react";
import { onSettingChanged } from "../data/events";

/** Calls `listener` with the setting's key after every `korvane:setting` window event. */
export function useSettingsEvent(listener: (key: string) => void): void {
  const latest = useRef(listener);
  useEffect(() => {
    latest.current = listener;
  });
  useEffect(() => onSettingChanged((key) => latest.current(key)), []);
}
