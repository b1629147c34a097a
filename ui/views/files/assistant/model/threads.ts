// The assistant's question-and-answer threads: one per file path, "" for folder questions.

export interface AssistantMessage {
  /** Unique within its thread, also across uses of the view. */
  id: number;
  role: "u" | "a";
  text: string;
  generating?: boolean;
  error?: boolean;
  cost?: string;
  /** Assistant only: the files (relative to the workspace) whose text the question carried. */
  read?: string[];
  /** Assistant only: selected files whose text could not be read, so were not sent. */
  unread?: string[];
}

export type Threads = Readonly<Record<string, readonly AssistantMessage[]>>;

/** The key of the thread for questions about the folder rather than one file. */
export const GENERAL_THREAD = "";

const MAX_THREADS = 50;
const MAX_MESSAGES = 40;

function isMessage(value: unknown): value is AssistantMessage {
  if (typeof value !== "object" || value === null) return false;
  const message = value as Record<string, unknown>;
  return typeof message.id === "number" && (message.role === "u" || message.role === "a") && typeof message.text === "string";
}

const isNameList = (value: unknown): value is string[] => Array.isArray(value) && value.every((item) => typeof item === "string");

/** A stored message as it is shown: lists of file names that are not lists of text are dropped. */
function cleanMessage(message: AssistantMessage): AssistantMessage {
  const { read, unread, ...rest } = message;
  const clean: AssistantMessage = { ...rest, ...(isNameList(read) ? { read } : {}), ...(isNameList(unread) ? { unread } : {}) };
  return clean.generating ? { ...clean, generating: false } : clean;
}

/**
 * Threads as they are kept: the 50 most recently created keys (key order is creation order),
 * no empty lists, the last 40 messages of each, and nothing marked as still generating.
 * Anything that is not an object of message lists counts as no threads.
 */
export function capThreads(value: unknown): Threads {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  const kept = Object.entries(value as Record<string, unknown>)
    .map(([key, list]) => [key, Array.isArray(list) ? list.filter(isMessage) : []] as const)
    .filter(([, list]) => list.length > 0)
    .slice(-MAX_THREADS);
  const capped: Record<string, AssistantMessage[]> = {};
  for (const [key, list] of kept) {
    capped[key] = list.slice(-MAX_MESSAGES).map(cleanMessage);
  }
  return capped;
}

/** `threads` with `messages` appended to the thread `key`; a new key goes last (it is the newest). */
export function appendMessages(threads: Threads, key: string, messages: readonly AssistantMessage[]): Threads {
  return { ...threads, [key]: [...(threads[key] ?? []), ...messages] };
}

/** `threads` with the message `id` of thread `key` changed by `change`. */
export function updateMessage(
  threads: Threads,
  key: string,
  id: number,
  change: (message: AssistantMessage) => AssistantMessage,
): Threads {
  const list = threads[key];
  if (list === undefined || !list.some((message) => message.id === id)) return threads;
  return { ...threads, [key]: list.map((message) => (message.id === id ? change(message) : message)) };
}

export function dropThreads(threads: Threads, paths: readonly string[]): Threads {
  if (!paths.some((path) => path in threads)) return threads;
  const kept: Record<string, readonly AssistantMessage[]> = { ...threads };
  for (const path of paths) delete kept[path];
  return kept;
}

/**
 * The first identifier to hand out: above every stored one and above the clock, so a question
 * asked now never shares an id with one from an earlier use of the view.
 */
export function firstFreeId(threads: Threads, now: number): number {
  let highest = 0;
  for (const list of Object.values(threads)) for (const message of list) highest = Math.max(highest, message.id);
  return Math.max(highest + 1, now);
}
