import { describe, expect, it } from "vitest";
import { conversationMarkdown, exportFileName } from "./markdownExport";
import type { ChatThread } from "./types";

const labels = { you: "You", assistant: "Assistant", attached: "Attached:", noText: "_(no text)_", noContent: "_(no content)_" };

const thread: ChatThread = {
  id: "thr_1",
  title: "Q3 report!",
  updatedAt: 1,
  messages: [
    { id: "m_1", role: "u", time: "09:05", text: "  Sum it up  ", refs: ["q3.pdf", "notes.txt"] },
    {
      id: "m_2",
      role: "a",
      time: "09:05",
      modelName: "Family 7B",
      text: "Per [[ref:q3.pdf]], revenue **rose**.\n",
      cost: "Used ~1,234 tokens · cloud · zero-retention",
      generating: false,
      stopped: false,
      error: false,
    },
    { id: "m_3", role: "u", time: "09:07", text: "", refs: [] },
    { id: "m_4", role: "a", time: "09:07", modelName: "AI model", text: "", cost: null, generating: false, stopped: true, error: false },
    { id: "m_5", role: "a", time: "09:08", modelName: "AI model", text: "", cost: null, generating: true, stopped: false, error: false },
  ],
};

describe("Markdown export", () => {
  it("writes title, labelled messages, references as code, cost quotes and separators", () => {
    expect(conversationMarkdown(thread, labels)).toBe(
      [
        "# Q3 report!",
        "",
        "**You** · 09:05",
        "",
        "Sum it up",
        "",
        "Attached: q3.pdf, notes.txt",
        "",
        "---",
        "",
        "**Assistant** · Family 7B · 09:05",
        "",
        "Per `q3.pdf`, revenue **rose**.",
        "",
        "> Used ~1,234 tokens · cloud · zero-retention",
        "",
        "---",
        "",
        "**You** · 09:07",
        "",
        "_(no text)_",
        "",
        "---",
        "",
        "**Assistant** · AI model · 09:07",
        "",
        "_(no content)_",
        "",
      ].join("\n"),
    );
  });

  it("uses the labels of the current language", () => {
    const vi = { you: "Bạn", assistant: "Trợ lý", attached: "Đính kèm:", noText: "_(không có văn bản)_", noContent: "_(không có nội dung)_" };
    const text = conversationMarkdown(thread, vi);
    expect(text).toContain("**Bạn** · 09:05");
    expect(text).toContain("Đính kèm: q3.pdf");
    expect(text).toContain("_(không có văn bản)_");
  });

  it.each([
    ["Q3 report!", "chat-q3-report.md"],
    ["  --Budget  2026--  ", "chat-budget-2026.md"],
    ["Báo cáo quý 3", "chat-b-o-c-o-qu-3.md"],
    ["Kế hoạch", "chat-k-ho-ch.md"],
    ["— Ở đâ? —", "chat-conversation.md"],
    ["", "chat-conversation.md"],
  ])("the title %j offers %s", (title, name) => {
    expect(exportFileName(title)).toBe(name);
  });
});
