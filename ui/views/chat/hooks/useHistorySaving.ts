import { useCallback, useEffect, useRef, useState } from "react";
import { SETTING_CHANGED_EVENT } from "../../../data/events";
import { getSetting } from "../../../data/settings";

export const SAVE_HISTORY_SETTING = "privacy.saveChatHistory";

export interface HistorySaving {
  /** The setting has been read once. */
  known: boolean;
  /** Asked at the moment of each write, so a switch turned off stops the very next one. */
  isSaving: () => boolean;
}

function keyOf(event: Event): unknown {
  const detail: unknown = (event as CustomEvent<unknown>).detail;
  return typeof detail === "object" && detail !== null && "key" in detail ? detail.key : undefined;
}

/** Whether conversations, drafts and the active id may be written to disk (default yes). */
export function useHistorySaving(): HistorySaving {
  const saving = useRef(true);
  const [known, setKnown] = useState(false);
  const generation = useRef(0);

  const read = useCallback(() => {
    const mine = ++generation.current;
    void getSetting<unknown>(SAVE_HISTORY_SETTING, true).then((value) => {
      if (mine !== generation.current) return;
      saving.current = value !== false;
      setKnown(true);
    });
  }, []);

  useEffect(() => {
    read();
    // An announcement that names no key may have changed anything, this setting included.
    const onSetting = (event: Event) => {
      const key = keyOf(event);
      if (typeof key !== "string" || key === "" || key === SAVE_HISTORY_SETTING) read();
    };
    window.addEventListener(SETTING_CHANGED_EVENT, onSetting);
    return () => {
      window.removeEventListener(SETTING_CHANGED_EVENT, onSetting);
      generation.current++;
    };
  }, [read]);

  const isSaving = useCallback(() => saving.current, []);
  return { known, isSaving };
}
