import { restate } from "../../../shell/storedText";
import { chatDictionary } from "../dictionary";
import type { ChatText } from "../hooks/useChatText";
import type { AssistantMessage, ChatMessage } from "./types";

/**
 * A stored answer as it is shown: its cost line, the note of a stop with nothing received and the
 * generic model name were written in the language of their day and are said again in today's.
 */
export function shownAnswer(message: AssistantMessage, text: ChatText): AssistantMessage {
  return {
    ...message,
    modelName: restate(message.modelName, ["chat.model.generic"], chatDictionary, text),
    cost: message.cost === null ? null : restate(message.cost, ["chat.cost"], chatDictionary, text),
    text: message.stopped && !message.error ? restate(message.text, ["chat.generationStopped"], chatDictionary, text) : message.text,
  };
}

/** The last message of a conversation as shown, for its one-line preview (which reads only the last). */
export function shownLast(messages: readonly ChatMessage[], text: ChatText): readonly ChatMessage[] {
  const last = messages.at(-1);
  if (last === undefined) return [];
  return [last.role === "a" ? shownAnswer(last, text) : last];
}
