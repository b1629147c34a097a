import { describe, expect, it } from "vitest";
import { buildContext, estimateTurn, formatEstimate, groupTokens, modelDisplayName, selectHistory } from "./turn";
import type { AssistantMessage, ChatAttachment, ChatMessage } from "./types";

let seq = 0;
function u(text: string): ChatMessage {
  return { id: `m_${seq++}`, role: "u", time: "10:00", text, refs: [] };
}
function a(text: string, extra: Partial<AssistantMessage> = {}): ChatMessage {
  return {
    id: `m_${seq++}`,
    role: "a",
    time: "10:00",
    modelName: "AI model",
    text,
    cost: null,
    generating: false,
    stopped: false,
    error: false,
    ...extra,
  };
}
function attachment(name: string, content: string): ChatAttachment {
  return { name, path: `/w/${name}`, content, ok: content !== "", truncated: false };
}

describe("history of a turn", () => {
  it("keeps the last eight, oldest first, without the question just asked", () => {
    const shown = [u("q1"), a("a1"), u("q2"), a("a2"), u("q3"), a("a3"), u("q4"), a("a4"), u("q5"), a("a5"), u(" q6 ")];
    const history = selectHistory(shown, "q6");
    expect(history).toHaveLength(8);
    expect(history[0]).toEqual({ role: "user", content: "q2" });
    expect(history.at(-1)).toEqual({ role: "assistant", content: "a5" });
    expect(history.some((entry) => entry.content.includes("q6"))).toBe(false);
  });

  it("skips blank and generating messages before taking the last eight", () => {
    const shown = [u("q1"), a("   "), a("partial", { generating: true }), u(""), a("a1")];
    expect(selectHistory(shown, "new question")).toEqual([
      { role: "user", content: "q1" },
      { role: "assistant", content: "a1" },
    ]);
  });

  it("keeps an earlier identical question that is not the last message", () => {
    expect(selectHistory([u("same"), a("answer")], "same")).toEqual([
      { role: "user", content: "same" },
      { role: "assistant", content: "answer" },
    ]);
  });

  it("sends earlier error and stop texts like any answer", () => {
    const shown = [u("q1"), a("Generation stopped.", { stopped: true }), u("q2"), a("Out of tokens", { error: true, stopped: true })];
    expect(selectHistory(shown, "q3").map((entry) => entry.content)).toEqual(["q1", "Generation stopped.", "q2", "Out of tokens"]);
  });
});

describe("context of a turn", () => {
  const unreadable =
    "These files were attached but their text could NOT be read, so their content is NOT available to you — do not guess what they contain: ";

  it("two readable documents give two blocks and nothing else", () => {
    expect(buildContext([{ name: "a.txt", content: "alpha" }, { name: "b.pdf", content: "beta" }])).toBe(
      "File: a.txt\nContent (excerpt):\nalpha\n\n---\n\nFile: b.pdf\nContent (excerpt):\nbeta",
    );
  });

  it("an unreadable document alone gives only the sentence", () => {
    expect(buildContext([{ name: "scan.pdf", content: "" }])).toBe(unreadable + "scan.pdf");
  });

  it("readable and unreadable documents are joined by a blank line", () => {
    expect(
      buildContext([
        { name: "a.txt", content: "alpha" },
        { name: "x.png", content: "  " },
        { name: "y.doc", content: "" },
      ]),
    ).toBe(`File: a.txt\nContent (excerpt):\nalpha\n\n${unreadable}x.png, y.doc`);
  });

  it("no documents give no context", () => {
    expect(buildContext([])).toBe("");
  });
});

describe("size estimate", () => {
  it("counts 90, the last eight messages, the composer and the documents, each rounded up by fours", () => {
    const shown = [u("x".repeat(400)), ...Array.from({ length: 8 }, () => a("yyyyy"))];
    const estimate = estimateTurn(shown, "hello", [attachment("a.txt", "z".repeat(9)), attachment("b.png", "")]);
    // 90 + 8 × 2 (the 400-character message is ninth from the end) + 2 + 3
    expect(estimate).toEqual({ tokens: 111, documents: 1 });
  });

  it.each([
    [90, "~90"],
    [999, "~999"],
    [1000, "~1.0k"],
    [1234, "~1.2k"],
    [12_345, "~12.3k"],
  ])("%i is written %s", (tokens, text) => {
    expect(formatEstimate(tokens)).toBe(text);
  });
});

describe("model names and token counts", () => {
  it.each([
    ["", "AI model"],
    ["family:7b", "Family 7B"],
    ["qwen", "Qwen"],
    ["offline-responder:v1", "Offline-responder V1"],
  ])("model %j shows as %s", (model, name) => {
    expect(modelDisplayName(model, "AI model")).toBe(name);
  });

  it("groups token counts with commas", () => {
    expect(groupTokens(1234)).toBe("1,234");
    expect(groupTokens(999)).toBe("999");
  });
});
