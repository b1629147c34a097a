import { useCallback, useEffect, useRef, useState } from "react";
import { holdsBackWrites } from "../../../../data/pendingWrites";
import { getSetting, setSetting } from "../../../../data/settings";
import { ASSISTANT_WRITE_DELAY_MS } from "./useAssistantThreads";

export interface AssistantDraft {
  draft: string;
  /** A keystroke: written 400 ms after the last one. */
  setDraft(text: string): void;
  /** Empties the field and the stored draft at once (a question was sent). */
  clearDraft(): void;
}

/**
 * The unsent question ("files.ai.draft"), restored when the view opens. What the user types
 * before the stored draft has arrived wins over it: the stored text is then not shown, and the
 * typed text is written after the usual pause (or at once when the view or the window closes).
 */
export function useAssistantDraft(): AssistantDraft {
  const [draft, setShown] = useState("");
  const latest = useRef("");
  const loaded = useRef(false);
  // A question sent before the stored draft arrived: that draft was asked already (or replaced).
  const clearedBeforeLoad = useRef(false);
  const pending = useRef<number | undefined>(undefined);

  const write = useCallback(() => {
    pending.current = undefined;
    void setSetting("files.ai.draft", latest.current);
  }, []);
  const schedule = useCallback(() => {
    window.clearTimeout(pending.current);
    pending.current = window.setTimeout(write, ASSISTANT_WRITE_DELAY_MS);
  }, [write]);
  // Leaving the view, or closing the window, writes a pending change at once; so is text typed
  // before the stored draft arrived, which no pause has been started for yet.
  const flushPending = useCallback(() => {
    const typedBeforeLoad = !loaded.current && latest.current !== "";
    if (pending.current === undefined && !typedBeforeLoad) return;
    window.clearTimeout(pending.current);
    write();
  }, [write]);

  useEffect(() => {
    let open = true;
    void getSetting<unknown>("files.ai.draft", "").then((stored) => {
      if (!open) return;
      loaded.current = true;
      if (latest.current !== "") {
        schedule();
        return;
      }
      if (clearedBeforeLoad.current) return;
      if (typeof stored === "string" && stored !== "") {
        latest.current = stored;
        setShown(stored);
      }
    });
    return () => {
      flushPending();
      open = false;
    };
  }, [flushPending, schedule]);
  useEffect(() => holdsBackWrites(flushPending), [flushPending]);

  const setDraft = useCallback(
    (text: string) => {
      latest.current = text;
      setShown(text);
      if (loaded.current) schedule();
    },
    [schedule],
  );

  const clearDraft = useCallback(() => {
    window.clearTimeout(pending.current);
    if (!loaded.current) clearedBeforeLoad.current = true;
    latest.current = "";
    setShown("");
    write();
  }, [write]);

  return { draft, setDraft, clearDraft };
}
