// How the conversation column orders, labels, previews and searches conversations.

import { containsIgnoringCase } from "../../../search/fold";
import type { ChatMessage, ChatThread } from "./types";
import { DEFAULT_TITLE } from "./types";

export type { DayWords } from "../../common/timeLabel";
export { clockTime, timeLabel } from "../../common/timeLabel";

const TITLE_LIMIT = 60;

/** The title a question gives a conversation: one line, at most 60 characters and "…". */
export function autoTitle(question: string): string {
  const oneLine = question.trim().replace(/\s+/g, " ");
  if (oneLine === "") return DEFAULT_TITLE;
  // Counted in characters, so a title never ends in half an emoji.
  const chars = Array.from(oneLine);
  return chars.length > TITLE_LIMIT ? chars.slice(0, TITLE_LIMIT).join("") + "…" : oneLine;
}

/** The untouched default title is shown in the interface language; any other title as stored. */
export function displayTitle(title: string, defaultTitleText: string): string {
  return title === DEFAULT_TITLE ? defaultTitleText : title;
}

/** The reference marker an answer uses for an attached document: "[[ref:" name "]]". */
export const REF_MARKER = /\[\[ref:([^\]]*)\]\]/g;

/** One line previewing the last message; `emptyText` when there are no messages. */
export function snippet(messages: readonly ChatMessage[], emptyText: string): string {
  const last = messages.at(-1);
  if (last === undefined) return emptyText;
  const flat = last.text
    .split("**")
    .join("")
    .replace(REF_MARKER, "$1")
    .replace(/\s*\n\s*/g, " ")
    .trim();
  return flat === "" ? "…" : flat;
}

/** Whether a conversation's stored title holds the query, case aside; an empty query matches everything. */
export function titleMatcher(query: string): (thread: ChatThread) => boolean {
  const contains = containsIgnoringCase(query.trim());
  return (thread) => contains(thread.title);
}

/** Most recently changed first; equal times keep their stored order. */
export function sortByRecent(threads: readonly ChatThread[]): ChatThread[] {
  return [...threads].sort((a, b) => b.updatedAt - a.updatedAt);
}

/**
 * After deleting the thread at `index` of the sorted list, the thread to select in `remaining`
 * (sorted, without it): the one now at the same place, else the one before it, else none.
 */
export function neighbourAfterDelete(remaining: readonly ChatThread[], index: number): ChatThread | null {
  if (remaining.length === 0) return null;
  return remaining[Math.min(index, remaining.length - 1)] ?? remaining[0] ?? null;
}
