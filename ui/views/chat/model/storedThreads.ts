// Reading the stored conversations back. A record damaged on disk (hand-edited, cut short by an
// older build) must not take the whole view down with it: a conversation keeps its id and gets
// a title, a message list and a time where those are missing; messages that are no record are
// left out. Nothing else is touched, so records the view can draw are taken as they are (the
// same objects), and a list written back holds them as they were read.

import type { ChatMessage, ChatThread } from "./types";
import { DEFAULT_TITLE } from "./types";

type Fields = Record<string, unknown>;

const isObject = (value: unknown): value is Fields => typeof value === "object" && value !== null && !Array.isArray(value);

function storedMessage(value: unknown): ChatMessage | null {
  if (!isObject(value)) return null;
  return (typeof value.text === "string" ? value : { ...value, text: "" }) as unknown as ChatMessage;
}

function storedThread(value: unknown): ChatThread | null {
  if (!isObject(value) || typeof value.id !== "string") return null;
  const stored = Array.isArray(value.messages) ? value.messages : [];
  const messages = stored.map(storedMessage).filter((message) => message !== null);
  const title = typeof value.title === "string" ? value.title : DEFAULT_TITLE;
  const updatedAt = typeof value.updatedAt === "number" && Number.isFinite(value.updatedAt) ? value.updatedAt : 0;
  const whole =
    title === value.title &&
    updatedAt === value.updatedAt &&
    stored === value.messages &&
    messages.length === stored.length &&
    messages.every((message, index) => message === stored[index]);
  return whole ? (value as unknown as ChatThread) : { ...value, id: value.id, title, messages, updatedAt };
}

/** The stored conversations that can be drawn: objects with a text id, made whole where damaged. */
export function storedThreads(stored: unknown): ChatThread[] {
  if (!Array.isArray(stored)) return [];
  return stored.map(storedThread).filter((thread) => thread !== null);
}
