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

/** The unsent question ("files.ai.draft"), restored when the view opens. */
export function useAssistantDraft(): AssistantDraft {
  const [draft, setShown] = useState("");
  const latest = useRef("");
  const loaded = useRef(false);
  const pending = useRef<number | undefined>(undefined);

  const write = useCallback(() => {
    pending.current = undefined;
    void setSetting("files.ai.draft", latest.current);
  }, []);
  // Leaving the view, or closing the window, writes a pending change at once.
  const flushPending = useCallback(() => {
    if (pending.current === undefined) return;
    window.clearTimeout(pending.current);
    write();
  }, [write]);

  useEffect(() => {
    let open = true;
    void getSetting<unknown>("files.ai.draft", "").then((stored) => {
      if (!open) return;
      // Typing that began before the stored draft arrived wins over it.
      if (typeof stored === "string" && stored !== "" && latest.current === "") {
        latest.current = stored;
        setShown(stored);
      }
      loaded.current = true;
    });
    return () => {
      open = false;
      flushPending();
    };
  }, [flushPending]);
  useEffect(() => holdsBackWrites(flushPending), [flushPending]);

  const setDraft = useCallback(
    (text: string) => {
      latest.current = text;
      setShown(text);
      if (!loaded.current) return;
      window.clearTimeout(pending.current);
      pending.current = window.setTimeout(write, ASSISTANT_WRITE_DELAY_MS);
    },
    [write],
  );

  const clearDraft = useCallback(() => {
    window.clearTimeout(pending.current);
    latest.current = "";
    setShown("");
    write();
  }, [write]);

  return { draft, setDraft, clearDraft };
}
