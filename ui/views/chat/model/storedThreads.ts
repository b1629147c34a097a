// Reading the stored conversations back. A record damaged on disk (hand-edited, cut short by an
// older build) must not take the whole view down with it: each conversation keeps its id, title,
// time and the messages that can still be drawn, and anything else it holds stays as it is. Whole
// records (all of them, normally) are taken as they are, without a copy.

import type { AssistantMessage, ChatMessage, ChatThread, UserMessage } from "./types";
import { DEFAULT_TITLE } from "./types";

type Fields = Record<string, unknown>;

const isObject = (value: unknown): value is Fields => typeof value === "object" && value !== null && !Array.isArray(value);
const text = (value: unknown): string => (typeof value === "string" ? value : "");
const isTextList = (value: unknown): value is string[] => Array.isArray(value) && value.every((item) => typeof item === "string");

function isWholeMessage(value: Fields): boolean {
  if (typeof value.id !== "string" || typeof value.time !== "string" || typeof value.text !== "string") return false;
  if (value.role === "u") return isTextList(value.refs);
  return (
    value.role === "a" &&
    typeof value.modelName === "string" &&
    (value.cost === null || typeof value.cost === "string") &&
    typeof value.generating === "boolean" &&
    typeof value.stopped === "boolean" &&
    typeof value.error === "boolean"
  );
}

function storedMessage(value: unknown): ChatMessage | null {
  if (!isObject(value) || typeof value.id !== "string") return null;
  if (isWholeMessage(value)) return value as unknown as ChatMessage;
  const common = { ...value, id: value.id, time: text(value.time), text: text(value.text) };
  if (value.role === "u") {
    return { ...common, role: "u", refs: Array.isArray(value.refs) ? value.refs.filter((ref) => typeof ref === "string") : [] } satisfies UserMessage;
  }
  if (value.role === "a") {
    return {
      ...common,
      role: "a",
      modelName: text(value.modelName),
      cost: typeof value.cost === "string" ? value.cost : null,
      generating: value.generating === true,
      stopped: value.stopped === true,
      error: value.error === true,
    } satisfies AssistantMessage;
  }
  return null;
}

function storedThread(value: unknown): ChatThread | null {
  if (!isObject(value) || typeof value.id !== "string") return null;
  const stored = Array.isArray(value.messages) ? value.messages : [];
  const messages = stored.map(storedMessage).filter((message) => message !== null);
  const whole =
    typeof value.title === "string" &&
    typeof value.updatedAt === "number" &&
    Number.isFinite(value.updatedAt) &&
    stored === value.messages &&
    messages.length === stored.length &&
    messages.every((message, index) => message === stored[index]);
  if (whole) return value as unknown as ChatThread;
  return {
    ...value,
    id: value.id,
    title: typeof value.title === "string" ? value.title : DEFAULT_TITLE,
    messages,
    updatedAt: typeof value.updatedAt === "number" && Number.isFinite(value.updatedAt) ? value.updatedAt : 0,
  };
}

/** The stored conversations that can be drawn: objects with a text id, their fields made whole. */
export function storedThreads(stored: unknown): ChatThread[] {
  if (!Array.isArray(stored)) return [];
  return stored.map(storedThread).filter((thread) => thread !== null);
}
