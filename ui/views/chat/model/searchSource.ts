// Conversations in the search palette: found by their title (ranked first) and by the words of
// their messages; opening one selects it in AI Chat.

import { searchSource } from "../../../search/source";
import type { SearchEntry } from "../../../search/types";
import type { ChatThread } from "./types";
import { DEFAULT_TITLE, THREADS_KEY } from "./types";

function isThread(value: unknown): value is ChatThread {
  if (typeof value !== "object" || value === null) return false;
  const record = value as Partial<ChatThread>;
  return typeof record.id === "string" && typeof record.title === "string" && Array.isArray(record.messages);
}

export function conversationEntry(thread: ChatThread): SearchEntry | null {
  const messages = thread.messages.filter((message) => typeof message?.text === "string" && message.text !== "");
  const first = messages[0]?.text ?? "";
  return {
    id: thread.id,
    title: thread.title.trim() === "" ? DEFAULT_TITLE : thread.title,
    fields: messages.map((message) => ({ text: message.text, rank: 2 })),
    time: typeof thread.updatedAt === "number" ? thread.updatedAt : 0,
    target: { view: "chat", recordId: thread.id },
    detail: first.length > 140 ? `${first.slice(0, 140)}…` : first,
  };
}

export const conversationSearch = searchSource<ChatThread>({
  kind: "chat.conversations",
  labelKey: "chat.search.kind",
  label: "Conversations",
  key: THREADS_KEY,
  records: (stored) => (Array.isArray(stored) ? stored.filter(isThread) : []),
  entry: conversationEntry,
});
