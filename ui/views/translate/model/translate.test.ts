import { describe, expect, it } from "vitest";
import type { SourceLanguage, TargetLanguage } from "./translate";
import {
  AUTO_DETECT,
  SOURCE_LANGUAGES,
  TARGET_LANGUAGES,
  canSwap,
  draftToStore,
  historyEntry,
  parseTranslation,
  shortLine,
  swapped,
  translationRequest,
} from "./translate";

describe("languages", () => {
  it("offers fourteen targets in menu order and the same behind the source's Auto-detect", () => {
    expect(TARGET_LANGUAGES).toEqual([
      "English",
      "Vietnamese",
      "Chinese (Simplified)",
      "Japanese",
      "Korean",
      "French",
      "Spanish",
      "German",
      "Italian",
      "Portuguese",
      "Russian",
      "Thai",
      "Arabic",
      "Hindi",
    ]);
    expect(SOURCE_LANGUAGES).toEqual([AUTO_DETECT, ...TARGET_LANGUAGES]);
  });
});

describe("the request", () => {
  it.each<[SourceLanguage, TargetLanguage, string]>([
    [AUTO_DETECT, "Vietnamese", "Translate the text below into Vietnamese. Return only the translation, no notes."],
    [AUTO_DETECT, "English", "Translate the text below into English. Return only the translation, no notes."],
    ["French", "Vietnamese", "Translate the text below from French into Vietnamese. Return only the translation, no notes."],
    ["Vietnamese", "Chinese (Simplified)", "Translate the text below from Vietnamese into Chinese (Simplified). Return only the translation, no notes."],
    ["Japanese", "Korean", "Translate the text below from Japanese into Korean. Return only the translation, no notes."],
    ["Hindi", "Arabic", "Translate the text below from Hindi into Arabic. Return only the translation, no notes."],
  ])("from %s into %s asks %j", (source, target, question) => {
    expect(translationRequest("  Xin chào  ", source, target)).toEqual({
      question,
      context: "Xin chào",
      system: "You are a professional translator. Output only the translation.",
      noLangRule: true,
    });
  });

  it("sends a long text whole", () => {
    const text = "ab".repeat(2500);
    expect(translationRequest(text, AUTO_DETECT, "English").context).toHaveLength(5000);
  });
});

describe("history", () => {
  it.each([
    ["  short  ", "short"],
    [`  ${"x".repeat(5000)}  `, "x".repeat(2000)],
    ["y".repeat(2000), "y".repeat(2000)],
  ])("keeps %#: the text trimmed, its first 2,000 characters", (text, kept) => {
    const entry = historyEntry("tr_1", text, "French", "English", "out", 42, 1000);
    expect(entry).toEqual({ id: "tr_1", source: "French", target: "English", input: kept, output: "out", tokens: 42, createdAt: 1000 });
  });

  it.each([
    [{ id: "tr_1", source: "Auto-detect", target: "Thai", input: "a", output: "b", tokens: 3, createdAt: 9 }, true],
    [{ id: "tr_1", source: "Klingon", target: "Thai", input: "a", output: "b", tokens: 3, createdAt: 9 }, false],
    [{ id: "tr_1", source: "French", target: "Auto-detect", input: "a", output: "b", tokens: 3, createdAt: 9 }, false],
    [{ id: 5, source: "French", target: "Thai" }, false],
  ])("reads stored %j: %s", (stored, readable) => {
    expect(parseTranslation(stored) !== null).toBe(readable);
  });

  it("repairs missing texts and counts", () => {
    expect(parseTranslation({ id: "tr_2", source: "German", target: "English" })).toEqual({
      id: "tr_2",
      source: "German",
      target: "English",
      input: "",
      output: "",
      tokens: 0,
      createdAt: 0,
    });
  });

  it.each([
    ["", "(empty)"],
    ["a  b\nc", "a b c"],
    ["z".repeat(73), `${"z".repeat(72)}…`],
  ])("row line of %j is %j", (text, line) => {
    expect(shortLine(text, "(empty)")).toBe(line);
  });
});

describe("draft", () => {
  it.each([
    ["", ""],
    ["hello", "hello"],
    ["q".repeat(5000), "q".repeat(4000)],
  ])("stores %#: at most 4,000 characters, untrimmed", (text, stored) => {
    expect(draftToStore(text)).toBe(stored);
  });
});

describe("swap", () => {
  it.each<[SourceLanguage, TargetLanguage, { source: SourceLanguage; target: TargetLanguage } | null]>([
    [AUTO_DETECT, "English", null],
    ["French", "English", { source: "English", target: "French" }],
    ["Vietnamese", "Japanese", { source: "Japanese", target: "Vietnamese" }],
  ])("%s → %s swaps to %j", (source, target, after) => {
    expect(canSwap(source)).toBe(after !== null);
    expect(swapped({ source, target })).toEqual(after);
  });
});
