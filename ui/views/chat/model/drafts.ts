// Unsent composer state, one entry per conversation, at most 30 kept (the oldest saved go first).

import type { ChatDraft, ChatDrafts, DraftAttachment } from "./types";

export const DRAFT_LIMIT = 30;

function isDraftAttachment(value: unknown): value is DraftAttachment {
  return (
    typeof value === "object" &&
    value !== null &&
    typeof (value as { name?: unknown }).name === "string" &&
    typeof (value as { path?: unknown }).path === "string"
  );
}

/** The stored drafts object; anything else stored counts as no drafts, broken entries are dropped. */
export function readDrafts(stored: unknown): ChatDrafts {
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return {};
  const drafts: ChatDrafts = {};
  for (const [id, value] of Object.entries(stored)) {
    if (typeof value !== "object" || value === null) continue;
    const { input, attached } = value as { input?: unknown; attached?: unknown };
    drafts[id] = {
      input: typeof input === "string" ? input : "",
      attached: Array.isArray(attached)
        ? attached.filter(isDraftAttachment).map(({ name, path }) => ({ name, path }))
        : [],
    };
  }
  return drafts;
}

/**
 * `drafts` with conversation `id`'s draft saved as the newest entry, or removed when there is
 * nothing to keep (blank text and no attachments).
 */
export function withDraft(
  drafts: ChatDrafts,
  id: string,
  input: string,
  attached: readonly DraftAttachment[],
): ChatDrafts {
  const next = withoutDraft(drafts, id);
  if (input.trim() === "" && attached.length === 0) return next;
  const draft: ChatDraft = { input, attached: attached.map(({ name, path }) => ({ name, path })) };
  next[id] = draft;
  const ids = Object.keys(next);
  for (const old of ids.slice(0, Math.max(0, ids.length - DRAFT_LIMIT))) delete next[old];
  return next;
}

export function withoutDraft(drafts: ChatDrafts, id: string): ChatDrafts {
  const next: ChatDrafts = { ...drafts };
  delete next[id];
  return next;
}
