import { useCallback, useMemo, useRef } from "react";
import { trackWrite } from "../../../data/pendingWrites";
import { getSetting, setSetting } from "../../../data/settings";
import { readDrafts, withDraft, withoutDraft } from "../model/drafts";
import type { ChatDraft, ChatDrafts, DraftAttachment } from "../model/types";

export const DRAFTS_SETTING = "chat.drafts";

export interface Drafts {
  /**
   * Takes the stored drafts object (read once the conversations have loaded). Drafts saved or
   * removed before it arrived are made again on top of it and written, instead of being lost or
   * of writing over the stored ones.
   */
  load(stored: unknown): void;
  get(id: string): ChatDraft | undefined;
  save(id: string, input: string, attached: readonly DraftAttachment[]): void;
  remove(id: string): void;
  /**
   * The window is closing: drafts changed before the stored object arrived are read onto it and
   * written now, since the view may not live to see it arrive.
   */
  writeHeld(): void;
}

type Change = (drafts: ChatDrafts) => ChatDrafts;

/** Per-conversation composer drafts, held in memory and written while history saving is on. */
export function useDrafts(isSaving: () => boolean): Drafts {
  const drafts = useRef<ChatDrafts>({});
  const loaded = useRef(false);
  const changedBeforeLoad = useRef<Change[]>([]);

  const write = useCallback(
    (next: ChatDrafts) => {
      drafts.current = next;
      if (isSaving()) void setSetting(DRAFTS_SETTING, next);
    },
    [isSaving],
  );

  // Until the stored object has arrived a change is only held: writing it would replace every
  // stored draft by the few made so far.
  const change = useCallback(
    (makeNext: Change) => {
      if (loaded.current) {
        write(makeNext(drafts.current));
        return;
      }
      drafts.current = makeNext(drafts.current);
      changedBeforeLoad.current.push(makeNext);
    },
    [write],
  );

  const load = useCallback(
    (stored: unknown) => {
      const early = changedBeforeLoad.current;
      changedBeforeLoad.current = [];
      loaded.current = true;
      const merged = early.reduce((current, makeNext) => makeNext(current), readDrafts(stored));
      if (early.length > 0) write(merged);
      else drafts.current = merged;
    },
    [write],
  );
  const writeHeld = useCallback(() => {
    if (loaded.current || changedBeforeLoad.current.length === 0) return;
    void trackWrite(
      getSetting<unknown>(DRAFTS_SETTING, {}).then((stored) => {
        if (!loaded.current) load(stored);
      }),
    );
  }, [load]);
  const get = useCallback((id: string) => drafts.current[id], []);
  const save = useCallback(
    (id: string, input: string, attached: readonly DraftAttachment[]) => {
      const nothingToKeep = input.trim() === "" && attached.length === 0;
      if (nothingToKeep && !(id in drafts.current) && loaded.current) return;
      change((current) => (nothingToKeep && !(id in current) ? current : withDraft(current, id, input, attached)));
    },
    [change],
  );
  const remove = useCallback(
    (id: string) => {
      if (loaded.current && !(id in drafts.current)) return;
      change((current) => (id in current ? withoutDraft(current, id) : current));
    },
    [change],
  );

  return useMemo(() => ({ load, get, save, remove, writeHeld }), [load, get, save, remove, writeHeld]);
}
