import { useCallback, useMemo, useRef } from "react";
import { setSetting } from "../../../data/settings";
import { readDrafts, withDraft, withoutDraft } from "../drafts";
import type { ChatDraft, ChatDrafts, DraftAttachment } from "../types";

export const DRAFTS_SETTING = "chat.drafts";

export interface Drafts {
  /** Takes the stored drafts object (read once the conversations have loaded). */
  load(stored: unknown): void;
  get(id: string): ChatDraft | undefined;
  save(id: string, input: string, attached: readonly DraftAttachment[]): void;
  remove(id: string): void;
}

/** Per-conversation composer drafts, held in memory and written while history saving is on. */
export function useDrafts(isSaving: () => boolean): Drafts {
  const drafts = useRef<ChatDrafts>({});

  const write = useCallback(
    (next: ChatDrafts) => {
      drafts.current = next;
      if (isSaving()) void setSetting(DRAFTS_SETTING, next);
    },
    [isSaving],
  );

  const load = useCallback((stored: unknown) => {
    drafts.current = readDrafts(stored);
  }, []);
  const get = useCallback((id: string) => drafts.current[id], []);
  const save = useCallback(
    (id: string, input: string, attached: readonly DraftAttachment[]) => {
      const nothingToKeep = input.trim() === "" && attached.length === 0;
      if (nothingToKeep && !(id in drafts.current)) return;
      write(withDraft(drafts.current, id, input, attached));
    },
    [write],
  );
  const remove = useCallback(
    (id: string) => {
      if (id in drafts.current) write(withoutDraft(drafts.current, id));
    },
    [write],
  );

  return useMemo(() => ({ load, get, save, remove }), [load, get, save, remove]);
}
