import { describe, expect, it } from "vitest";
import { chatDictionary } from "../dictionary";
import { shownAnswer, shownLast } from "./storedTexts";
import type { AssistantMessage, ChatMessage } from "./types";

// The view's text function outside React: the same lookup, one language fixed.
function textIn(locale: "en" | "vi") {
  return (key: keyof typeof chatDictionary.en, values?: Record<string, string | number>) => {
    let text: string = chatDictionary[locale][key];
    for (const [name, value] of Object.entries(values ?? {})) text = text.split(`{${name}}`).join(String(value));
    return text;
  };
}

const answer = (fields: Partial<AssistantMessage>): AssistantMessage => ({
  id: "m_1",
  role: "a",
  time: "09:00",
  modelName: "AI model",
  text: "Hai mươi lăm nghìn đồng.",
  cost: "Used ~1,234 tokens · cloud · zero-retention",
  generating: false,
  stopped: false,
  error: false,
  ...fields,
});

describe("a stored answer shown in today's language", () => {
  it.each([
    ["stored in English, shown in Vietnamese", answer({}), "vi", ["Mô hình AI", "Đã dùng ~1,234 token · đám mây · không lưu giữ", "Hai mươi lăm nghìn đồng."]],
    [
      "stored in Vietnamese, shown in English",
      answer({ modelName: "Mô hình AI", cost: "Đã dùng ~5 token · đám mây · không lưu giữ" }),
      "en",
      ["AI model", "Used ~5 tokens · cloud · zero-retention", "Hai mươi lăm nghìn đồng."],
    ],
    ["a stop with nothing received", answer({ stopped: true, cost: null, text: "Generation stopped." }), "vi", ["Mô hình AI", null, "Đã dừng tạo."]],
    ["a named model is a name", answer({ modelName: "Llama 3B" }), "vi", ["Llama 3B", "Đã dùng ~1,234 token · đám mây · không lưu giữ", "Hai mươi lăm nghìn đồng."]],
    // An answer that merely reads like the stop note is the answer, not a note.
    ["an answer that reads like the note", answer({ text: "Generation stopped." }), "vi", ["Mô hình AI", "Đã dùng ~1,234 token · đám mây · không lưu giữ", "Generation stopped."]],
  ] as const)("%s", (_, stored, locale, [modelName, cost, text]) => {
    const shown = shownAnswer(stored, textIn(locale));
    expect([shown.modelName, shown.cost, shown.text]).toEqual([modelName, cost, text]);
  });

  it("previews a conversation by its last message as shown", () => {
    const question: ChatMessage = { id: "m_0", role: "u", time: "09:00", text: "Generation stopped.", refs: [] };
    const stopped = answer({ stopped: true, cost: null, text: "Generation stopped." });
    expect(shownLast([question, stopped], textIn("vi")).map((message) => message.text)).toEqual(["Đã dừng tạo."]);
    // A question is the user's own words, whatever they read like.
    expect(shownLast([stopped, question], textIn("vi")).map((message) => message.text)).toEqual(["Generation stopped."]);
    expect(shownLast([], textIn("vi"))).toEqual([]);
  });
});
