// Notes as stored under "notes.items", and the pure rules of the notes list and editor.

import type { AiRequest } from "../../../cloud/askAi";
import { fold } from "../../../search/fold";
import { oneLine } from "../../common/textLines";

export const NOTES_KEY = "notes.items";

export type NoteAiKind = "summary" | "actions";

export interface Note {
  id: string;
  title: string;
  body: string;
  /** Milliseconds since the epoch of the last edit of title or body. */
  updatedAt: number;
  /** The last AI result for this note. */
  summary?: string;
  summaryKind?: NoteAiKind;
}

export const SEED_NOTES: readonly Note[] = [
  {
    id: "note_seed_welcome",
    title: "Welcome to AI Notes",
    updatedAt: 1756800000000,
    body:
      "This is your local-first notebook. Everything you type is saved straight to disk on this machine — no account, no sync.\n\n" +
      "Pick a note on the left to edit it, or click “New note” to start a fresh one. Use “Summarize with AI” to turn a long note into a few crisp bullet points.",
  },
  {
    id: "note_seed_meeting",
    title: "Product sync — action points",
    updatedAt: 1756700000000,
    body:
      "Team product sync notes.\n\n" +
      "We agreed to ship the notes module first, then wire the launcher. Design wants a lighter empty-state. QA flagged that autosave should not reorder the list mid-typing — revisit if it feels jumpy. Marketing asked for an export-to-Markdown option next sprint.",
  },
  {
    id: "note_seed_ideas",
    title: "Ideas parking lot",
    updatedAt: 1756600000000,
    body:
      "A place to drop rough ideas:\n\n" +
      "- Keyboard shortcut to create a note\n- Tags and colour labels\n- Full-text search across bodies\n- Pin important notes to the top",
  },
];

/** A stored note as this view reads it; null when it cannot be one. */
export function parseNote(stored: Record<string, unknown>): Note | null {
  const { id, title, body, updatedAt, summary, summaryKind } = stored;
  if (typeof id !== "string") return null;
  const note: Note = {
    id,
    title: typeof title === "string" ? title : "",
    body: typeof body === "string" ? body : "",
    updatedAt: typeof updatedAt === "number" && Number.isFinite(updatedAt) ? updatedAt : 0,
  };
  if (typeof summary === "string") {
    note.summary = summary;
    if (summaryKind === "summary" || summaryKind === "actions") note.summaryKind = summaryKind;
  }
  return note;
}

// An edit makes a new note object, so a note's folded text is computed once per version of it.
const foldedNotes = new WeakMap<Note, string>();

function foldedNote(note: Note): string {
  let folded = foldedNotes.get(note);
  if (folded === undefined) {
    folded = fold(`${note.title} ${note.body}`);
    foldedNotes.set(note, folded);
  }
  return folded;
}

/** The notes whose title or body holds the query, newest edit first. */
export function visibleNotes(notes: readonly Note[], query: string): Note[] {
  const wanted = fold(query.trim());
  const matching = wanted === "" ? [...notes] : notes.filter((note) => foldedNote(note).includes(wanted));
  return matching.sort((a, b) => b.updatedAt - a.updatedAt);
}

/** The note to select: the chosen one while it exists, else the most recently edited; null when there are none. */
export function noteToSelect(notes: readonly Note[], selectedId: string | null): string | null {
  if (selectedId !== null && notes.some((note) => note.id === selectedId)) return selectedId;
  let newest: Note | null = null;
  for (const note of notes) if (newest === null || note.updatedAt > newest.updatedAt) newest = note;
  return newest?.id ?? null;
}

export const PREVIEW_LENGTH = 96;

/** One line of the body for the list: white space collapsed, at most 96 characters and "…"; `emptyText` when blank. */
export function notePreview(body: string, emptyText: string): string {
  return oneLine(body, PREVIEW_LENGTH, emptyText);
}

/** The title as shown: trimmed, or `untitled` when blank. */
export function shownTitle(title: string, untitled: string): string {
  const trimmed = title.trim();
  return trimmed === "" ? untitled : trimmed;
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export type RelativeTime =
  | { unit: "now" }
  | { unit: "m" | "h" | "d"; count: number }
  /** Older than a week: the date, written by the caller in the user's language. */
  | { unit: "date"; at: number };

/** How long ago `at` was, seen at `now`. */
export function relativeTime(at: number, now: number): RelativeTime {
  const since = now - at;
  if (since < MINUTE) return { unit: "now" };
  if (since < HOUR) return { unit: "m", count: Math.floor(since / MINUTE) };
  if (since < DAY) return { unit: "h", count: Math.floor(since / HOUR) };
  if (since < 7 * DAY) return { unit: "d", count: Math.floor(since / DAY) };
  return { unit: "date", at };
}

/** A date as abbreviated month and day in the language's form ("Sep 2", "2 thg 9"). */
export function shortDate(at: number, lang: "en" | "vi"): string {
  return new Date(at).toLocaleDateString(lang === "vi" ? "vi-VN" : "en-US", { month: "short", day: "numeric" });
}

/** The stored AI result of a note, as the AI panel shows it; null when it has none. */
export function storedResult(note: Note | null): { text: string; kind: NoteAiKind } | null {
  if (note === null || note.summary === undefined) return null;
  return { text: note.summary, kind: note.summaryKind ?? "summary" };
}

export const NOTE_SYSTEM_PROMPT = "You are a note assistant. Answer in English, concise.";

const QUESTIONS: Readonly<Record<NoteAiKind, string>> = {
  summary: "Summarize this note in 3 concise bullet points.",
  actions: "Extract a short checklist of concrete action items from this note. If there are none, say so briefly.",
};

/** The request an AI action sends for a note's body: no history, no model. */
export function noteAiRequest(kind: NoteAiKind, body: string): AiRequest {
  return { question: QUESTIONS[kind], context: body, system: NOTE_SYSTEM_PROMPT };
}
