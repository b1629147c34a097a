import { describe, expect, it } from "vitest";
import { greetingName, messageContext, nextTone, replyQuestion, summariesFromStore, summariesToStore, SUMMARY_CACHE_LIMIT, TONES, writeContext } from "./ai";
import type { SummaryEntry } from "./ai";
import { SAMPLE_MESSAGES } from "./samples";

describe("tones", () => {
  it("cycling three times comes back to formal", () => {
    expect(nextTone(nextTone(nextTone("formal")))).toBe("formal");
    expect(TONES.map(nextTone)).toEqual(["friendly", "concise", "formal"]);
  });

  it.each([
    ["formal", "in a formal tone."],
    ["friendly", "in a friendly tone."],
    ["concise", "in a concise tone."],
  ] as const)("the %s prompt names its tone in lower case", (tone, words) => {
    const question = replyQuestion(tone);
    expect(question.startsWith(`Write a reply to the email below in English, ${words}`)).toBe(true);
    expect(question).toContain("do not add a closing signature");
  });
});

describe("request texts", () => {
  it("the message context uses the body, or the preview without one", () => {
    const message = SAMPLE_MESSAGES[0];
    expect(messageContext(message)).toBe(`Subject: ${message.subj}\nFrom: ${message.from}\nBody:\n${message.body}`);
    const bare = { ...message, body: undefined };
    expect(messageContext(bare).endsWith(`Body:\n${message.snip}`)).toBe(true);
  });

  it.each([
    ["  ask for the invoice ", "lan@x.vn", "Invoice", "Request: ask for the invoice\nTo: lan@x.vn\nSubject: Invoice"],
    ["", "", "", "Request: write a polite email"],
    ["x", "", "Hello", "Request: x\nSubject: Hello"],
  ])("write request %j", (request, to, subj, expected) => {
    expect(writeContext(request, to, subj)).toBe(expected);
  });

  it.each([
    ["Trần Thu Hà · Minh Phát Trading", "Trần"],
    ["Lan, Sales", "Lan"],
    ["Bao | Partner", "Bao"],
    ["", "there"],
    ["  · Company", "there"],
  ])("quick reply to %j greets %j", (sender, name) => {
    expect(greetingName(sender)).toBe(name);
  });
});

describe("summary cache", () => {
  const done = (text: string): SummaryEntry => ({ text, busy: false, error: false, cost: "c" });

  it("keeps the last 50 finished summaries in insertion order, never running or failed ones", () => {
    const entries = new Map<string, SummaryEntry>();
    for (let i = 0; i < 60; i++) entries.set(`m${i}`, done(`summary ${i}`));
    entries.set("running", { text: "part", busy: true, error: false });
    entries.set("failed", { text: "Sign in", busy: false, error: true });
    entries.set("empty", { text: "", busy: false, error: false });
    const stored = summariesToStore(entries);
    expect(Object.keys(stored)).toHaveLength(SUMMARY_CACHE_LIMIT);
    expect(Object.keys(stored)[0]).toBe("m10");
    expect(Object.keys(stored).at(-1)).toBe("m59");
    expect(stored.m59).toEqual({ text: "summary 59", busy: false, cost: "c", error: false });
  });

  it("reads back only entries with text", () => {
    const read = summariesFromStore({ a: { text: "x", cost: "c" }, b: { text: "" }, c: 3, d: null });
    expect([...read.keys()]).toEqual(["a"]);
    expect(summariesFromStore([1, 2]).size).toBe(0);
    expect(summariesFromStore(null).size).toBe(0);
  });
});
