// What one chat turn sends: the window of earlier messages, the documents as context, the size
// estimate shown before sending, and how the answering model is named.

import type { ChatAttachment, ChatMessage } from "./types";

export const HISTORY_LIMIT = 8;

export interface HistoryEntry {
  role: "user" | "assistant";
  content: string;
}

/**
 * The earlier messages sent with a question: non-blank and finished, without a trailing copy of
 * the question itself, the last eight, oldest first.
 */
export function selectHistory(shown: readonly ChatMessage[], question: string): HistoryEntry[] {
  const kept = shown.filter((message) => message.text.trim() !== "" && !(message.role === "a" && message.generating));
  const last = kept.at(-1);
  if (last !== undefined && last.role === "u" && last.text.trim() === question.trim()) kept.pop();
  return kept.slice(-HISTORY_LIMIT).map((message) => ({
    role: message.role === "a" ? "assistant" : "user",
    content: message.text,
  }));
}

export interface TurnDocument {
  name: string;
  content: string;
}

const UNREADABLE_NOTE =
  "These files were attached but their text could NOT be read, so their content is NOT available to you — do not guess what they contain: ";

/** The context text for the turn's documents; empty when there are none. */
export function buildContext(documents: readonly TurnDocument[]): string {
  const readable = documents.filter((doc) => doc.content.trim() !== "");
  const unreadable = documents.filter((doc) => doc.content.trim() === "");
  const parts: string[] = [];
  if (readable.length > 0) {
    parts.push(readable.map((doc) => `File: ${doc.name}\nContent (excerpt):\n${doc.content}`).join("\n\n---\n\n"));
  }
  if (unreadable.length > 0) parts.push(UNREADABLE_NOTE + unreadable.map((doc) => doc.name).join(", "));
  return parts.join("\n\n");
}

function tokensOf(chars: number): number {
  return Math.ceil(chars / 4);
}

/** The system prompt's share of every request. */
const SYSTEM_TOKENS = 90;

export interface TurnEstimate {
  tokens: number;
  /** Attachments whose text could be read. */
  documents: number;
}

export function estimateTurn(
  shown: readonly ChatMessage[],
  composer: string,
  attachments: readonly ChatAttachment[],
): TurnEstimate {
  const documentTokens = attachments.reduce((sum, doc) => sum + tokensOf(doc.content.length), 0);
  const historyTokens = shown.slice(-HISTORY_LIMIT).reduce((sum, message) => sum + tokensOf(message.text.length), 0);
  return {
    tokens: SYSTEM_TOKENS + historyTokens + tokensOf(composer.length) + documentTokens,
    documents: attachments.filter((doc) => doc.content.trim() !== "").length,
  };
}

/** "~999", "~1.0k", "~12.3k". */
export function formatEstimate(tokens: number): string {
  return tokens < 1000 ? `~${tokens}` : `~${(tokens / 1000).toFixed(1)}k`;
}

/** "family:7b" → "Family 7B"; no identifier → `fallback`. */
export function modelDisplayName(model: string, fallback: string): string {
  if (model === "") return fallback;
  const [family = "", variant] = model.split(":");
  const name = family.charAt(0).toUpperCase() + family.slice(1);
  return variant === undefined ? name : `${name} ${variant.toUpperCase()}`;
}

const grouping = new Intl.NumberFormat("en-US");

/** Token counts in cost lines use comma grouping in every language. */
export function groupTokens(n: number): string {
  return grouping.format(n);
}
