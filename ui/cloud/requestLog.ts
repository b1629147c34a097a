// The local log of AI requests: what each request sent, what it cost and how it ended. It lives in
// the data map like any work data, so it is sealed with it when encryption is on.

import { getSetting } from "../data/settings";
import { onWorkData } from "../data/events";
import { loadValue, saveValue } from "../data/workData";
import type { ChatMessage } from "./askAi";

export const REQUEST_LOG_KEY = "ai.requestLog";
/** Settings of the log and of what happens before documents leave. */
export const LOG_ENABLED_SETTING = "ai.log.enabled";
export const PREVIEW_SETTING = "ai.previewDocuments";
export const MASK_SETTING = "ai.maskDetails";
/** With chat history saving off, nothing a chat request said is written to disk, the log included. */
export const CHAT_HISTORY_SETTING = "privacy.saveChatHistory";
/** Sent on the window whenever the log changed. */
export const REQUEST_LOG_EVENT = "korvane:ai-log-changed";

export const LOG_MAX_REQUESTS = 500;
/** Characters of the entries' JSON text (close to bytes for most text). */
export const LOG_MAX_CHARS = 20 * 1024 * 1024;

/** One excerpt of a document inside a message: its file and where its text lies. */
export interface LoggedExcerpt {
  source: string;
  /** The index of the message in `messages`, and the excerpt's span in its content. */
  message: number;
  start: number;
  end: number;
}

export type LoggedOutcome =
  | { kind: "answered"; answerChars: number }
  | { kind: "failed"; error: string }
  | { kind: "stopped" };

export interface LoggedRequest {
  id: string;
  /** Milliseconds since 1970. */
  time: number;
  /** The view that asked (its module id), or "" when unknown. */
  view: string;
  /** The model that answered, else the one asked for, else "". */
  model: string;
  /** The messages as they were sent, in order; empty when their text was not kept. */
  messages: ChatMessage[];
  /** The text was not kept (a chat request while chat history saving is off). */
  withheld?: boolean;
  language?: "en" | "vi";
  excerpts: LoggedExcerpt[];
  /** Personal details replaced before sending. */
  masked: number;
  estimatedTokens: number;
  chargedTokens: number;
  outcome: LoggedOutcome;
  /** Characters of this entry's JSON text, counted once when it was made. */
  size: number;
}

export type NewLoggedRequest = Omit<LoggedRequest, "id" | "size">;

function isLogged(value: unknown): value is LoggedRequest {
  if (typeof value !== "object" || value === null) return false;
  const entry = value as Partial<LoggedRequest>;
  return typeof entry.id === "string" && typeof entry.time === "number" && Array.isArray(entry.messages) && typeof entry.size === "number";
}

/** The stored log, oldest first; anything unreadable is left out. */
export function readLog(stored: unknown): LoggedRequest[] {
  return Array.isArray(stored) ? stored.filter(isLogged) : [];
}

/** The log with `entry` added, the oldest dropped until it holds 500 entries and 20 MB at most. */
export function appendBounded(
  log: readonly LoggedRequest[],
  entry: LoggedRequest,
  maxRequests = LOG_MAX_REQUESTS,
  maxChars = LOG_MAX_CHARS,
): LoggedRequest[] {
  const next = [...log, entry];
  let total = next.reduce((sum, item) => sum + item.size, 0);
  let drop = Math.max(0, next.length - maxRequests);
  for (let index = 0; index < drop; index++) total -= next[index].size;
  // The newest entry always stays, even when it alone is over the bound.
  while (total > maxChars && drop < next.length - 1) total -= next[drop++].size;
  return drop === 0 ? next : next.slice(drop);
}

let sequence = 0;

/** An entry with its id and size filled in. */
export function makeEntry(fields: NewLoggedRequest): LoggedRequest {
  sequence += 1;
  const id = `ai_${fields.time.toString(36)}${sequence.toString(36)}${Math.random().toString(36).slice(2, 6)}`;
  const entry: LoggedRequest = { id, ...fields, size: 0 };
  entry.size = JSON.stringify(entry).length;
  return entry;
}

// One change at a time, so two requests ending together both end up in the log.
let queue: Promise<unknown> = Promise.resolve();

/**
 * The log as last read or written this run. A full log is megabytes of JSON that would cross the
 * host bridge and be parsed again on every read (a quarter of a second for 8 MB); any write of the
 * key, this module's own or another's, replaces it.
 */
let cache: LoggedRequest[] | null = null;
// Subscribed on the first read rather than at import, so modules that only import the AI client
// (dictionary tests under Node) need no page.
let following = false;
function followWrites(): void {
  if (following) return;
  following = true;
  onWorkData((key, value) => {
    if (key === REQUEST_LOG_KEY) cache = readLog(value);
  });
}

/** Test seam: the next read goes to the data layer again. */
export function forgetCachedRequestLog(): void {
  cache = null;
}

async function currentLog(): Promise<LoggedRequest[]> {
  followWrites();
  cache ??= readLog(await loadValue<unknown>(REQUEST_LOG_KEY, []));
  return cache;
}

/** Runs `edit` on the stored log after every change asked for before it. */
function change(edit: (log: LoggedRequest[]) => LoggedRequest[]): Promise<void> {
  const next = queue.then(async () => {
    const edited = edit(await currentLog());
    cache = edited;
    await saveValue(REQUEST_LOG_KEY, edited);
    window.dispatchEvent(new Event(REQUEST_LOG_EVENT));
  });
  queue = next.catch(() => undefined);
  return next;
}

export async function logEnabled(): Promise<boolean> {
  try {
    return (await getSetting<unknown>(LOG_ENABLED_SETTING, true)) !== false;
  } catch {
    return true;
  }
}

/** Adds one request to the log (the caller asks `logEnabled` when the request starts); never fails. */
export function recordRequest(fields: NewLoggedRequest): Promise<void> {
  const entry = makeEntry(fields);
  // The request itself went through; a log that could not be written is not its failure.
  return change((log) => appendBounded(log, entry)).catch(() => undefined);
}

export async function loadRequestLog(): Promise<LoggedRequest[]> {
  await queue;
  return currentLog();
}

export function clearRequestLog(): Promise<void> {
  return change(() => []);
}
