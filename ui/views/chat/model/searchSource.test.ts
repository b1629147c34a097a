import { describe, expect, it } from "vitest";
import { conversationSearch } from "./searchSource";
import type { ChatThread } from "./types";

const thread: ChatThread = {
  id: "thr_1",
  title: "Thuế GTGT quý 3",
  updatedAt: 1_765_000_000_000,
  messages: [
    { id: "m1", role: "u", time: "09:30", text: "Khi nào nộp tờ khai?", refs: [] },
    { id: "m2", role: "a", time: "09:31", modelName: "m", text: "", cost: null, generating: false, stopped: false, error: true },
    { id: "m3", role: "a", time: "09:31", modelName: "m", text: "Trước ngày 30.", cost: null, generating: false, stopped: false, error: false },
  ],
};

describe("conversations in the search", () => {
  it("reads only stored values shaped as conversations", () => {
    expect(conversationSearch.records([thread, { id: 3 }, null, "x", { id: "t", title: "a" }])).toEqual([thread]);
    expect(conversationSearch.records({ threads: [thread] })).toEqual([]);
  });

  it("searches the title first and each message's text, and opens the conversation in AI Chat", () => {
    expect(conversationSearch.entry(thread)).toEqual({
      id: "thr_1",
      title: "Thuế GTGT quý 3",
      fields: [
        { text: "Khi nào nộp tờ khai?", rank: 2 },
        { text: "Trước ngày 30.", rank: 2 },
      ],
      time: 1_765_000_000_000,
      target: { view: "chat", recordId: "thr_1" },
      detail: "Khi nào nộp tờ khai?",
    });
  });

  it("names an untitled conversation as a new one", () => {
    expect(conversationSearch.entry({ ...thread, title: " " })?.title).toBe("New conversation");
  });
});
