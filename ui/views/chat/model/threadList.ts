// How the conversation column orders, labels, previews and searches conversations.

import type { ChatMessage, ChatThread } from "./types";
import { DEFAULT_TITLE } from "./types";

const TITLE_LIMIT = 60;

function twoDigits(n: number): string {
  return String(n).padStart(2, "0");
}

/** "HH:MM", 24-hour, local time. */
export function clockTime(date: Date): string {
  return `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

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

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

export interface DayWords {
  today: string;
  yesterday: string;
}

/** "Today · 14:05", "Yesterday · 23:59" or "04/03 · 09:30" (day/month, no year). */
export function timeLabel(updatedAt: number, now: Date, words: DayWords): string {
  const when = new Date(updatedAt);
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  let day: string;
  if (sameDay(when, now)) day = words.today;
  else if (sameDay(when, yesterday)) day = words.yesterday;
  else day = `${twoDigits(when.getDate())}/${twoDigits(when.getMonth() + 1)}`;
  return `${day} · ${clockTime(when)}`;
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

/** Matches on the stored title only; an empty query matches everything. */
export function matchesSearch(thread: ChatThread, query: string): boolean {
  const wanted = query.trim().toLowerCase();
  return wanted === "" || thread.title.toLowerCase().includes(wanted);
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
