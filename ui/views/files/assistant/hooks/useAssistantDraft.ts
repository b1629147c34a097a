import { useMemo } from "react";
import { useDraft } from "../../../../data/useDraft";
import { ASSISTANT_WRITE_DELAY_MS } from "./useAssistantThreads";

export interface AssistantDraft {
  draft: string;
  /** A keystroke: written 400 ms after the last one. */
  setDraft(text: string): void;
  /** Empties the field and the stored draft at once (a question was sent). */
  clearDraft(): void;
}

const readText = (stored: unknown): string => (typeof stored === "string" ? stored : "");

/**
 * The unsent question ("files.ai.draft"), restored when the view opens. What the user types
 * before the stored draft has arrived wins over it: the stored text is then not shown, and the
 * typed text is written after the usual pause (or at once when the view or the window closes).
 */
export function useAssistantDraft(): AssistantDraft {
  const { value, set, clear } = useDraft("files.ai.draft", {
    empty: "",
    parse: readText,
    delayMs: ASSISTANT_WRITE_DELAY_MS,
  });
  return useMemo(() => ({ draft: value, setDraft: set, clearDraft: clear }), [value, set, clear]);
}
