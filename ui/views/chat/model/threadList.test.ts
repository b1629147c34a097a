import { describe, expect, it } from "vitest";
import { autoTitle, clockTime, displayTitle, neighbourAfterDelete, snippet, sortByRecent, timeLabel, titleMatcher } from "./threadList";
import type { ChatMessage, ChatThread } from "./types";

function thread(id: string, updatedAt: number, title = "New conversation"): ChatThread {
  return { id, title, messages: [], updatedAt };
}

function user(text: string): ChatMessage {
  return { id: "m_1", role: "u", time: "10:00", text, refs: [] };
}

describe("automatic title", () => {
  const sixty = "a".repeat(60);
  it.each([
    ["short question", "  What is VAT?  ", "What is VAT?"],
    ["white space runs and line breaks collapse", "Sum\n\n  the   Q3\tfigures", "Sum the Q3 figures"],
    ["exactly 60 characters stay whole", sixty, sixty],
    ["61 characters keep 60 and an ellipsis", sixty + "b", sixty + "…"],
    ["collapsing happens before counting", "word   \n".repeat(12), Array(12).fill("word").join(" ")],
    ["blank gives the default", " \n\t ", "New conversation"],
    ["the documents-only question", "Please review the attached documents.", "Please review the attached documents."],
  ])("%s", (_name, question, title) => {
    expect(autoTitle(question)).toBe(title);
  });

  it("shows the untouched default in the interface language and any other title as stored", () => {
    expect(displayTitle("New conversation", "Cuộc trò chuyện mới")).toBe("Cuộc trò chuyện mới");
    expect(displayTitle("New conversation plan", "Cuộc trò chuyện mới")).toBe("New conversation plan");
  });
});

describe("time label", () => {
  const words = { today: "Today", yesterday: "Yesterday" };
  const now = new Date(2026, 2, 10, 9, 5);
  it.each([
    ["earlier today", new Date(2026, 2, 10, 0, 1), "Today · 00:01"],
    ["yesterday at 23:59", new Date(2026, 2, 9, 23, 59), "Yesterday · 23:59"],
    ["two days ago", new Date(2026, 2, 8, 7, 3), "08/03 · 07:03"],
    ["a year ago on the same day", new Date(2025, 2, 10, 12, 30), "10/03 · 12:30"],
    ["last year, across the year end", new Date(2025, 11, 31, 18, 0), "31/12 · 18:00"],
  ])("%s", (_name, when, label) => {
    expect(timeLabel(when.getTime(), now, words)).toBe(label);
  });

  it("calls the last day of the previous month yesterday on the first", () => {
    expect(timeLabel(new Date(2026, 1, 28, 23, 59).getTime(), new Date(2026, 2, 1, 0, 30), words)).toBe("Yesterday · 23:59");
  });

  it("writes clock times with two digits each", () => {
    expect(clockTime(new Date(2026, 0, 1, 7, 4))).toBe("07:04");
  });
});

describe("snippet", () => {
  it.each([
    ["bold, a blank line and a reference", "**Hi**\n\n[[ref:a.pdf]]", "Hi a.pdf"],
    ["spaces without a line break stay", "a   b", "a   b"],
    ["line breaks with spaces around become one space", "one  \n  two\r\nthree", "one two three"],
    ["nothing left gives an ellipsis", "**** \n ", "…"],
    ["two markers", "See [[ref:q3.xlsx]] and [[ref:plan.docx]].", "See q3.xlsx and plan.docx."],
  ])("%s", (_name, text, expected) => {
    expect(snippet([user("first"), user(text)], "No messages yet")).toBe(expected);
  });

  it("says so when there are no messages", () => {
    expect(snippet([], "No messages yet")).toBe("No messages yet");
  });
});

describe("search and order", () => {
  it.each([
    ["", true],
    ["   ", true],
    ["  budget ", true],
    ["BUDGET", true],
    ["invoice", false],
  ])("query %j matches the title Budget 2026: %s", (query, matches) => {
    expect(titleMatcher(query)(thread("t", 1, "Budget 2026"))).toBe(matches);
  });

  it("searches titles only, not messages", () => {
    const withMessage: ChatThread = { ...thread("t", 1, "Plan"), messages: [user("budget")] };
    expect(titleMatcher("budget")(withMessage)).toBe(false);
  });

  it("sorts by last change, newest first", () => {
    const sorted = sortByRecent([thread("a", 1), thread("b", 3), thread("c", 2)]);
    expect(sorted.map((t) => t.id)).toEqual(["b", "c", "a"]);
  });
});

describe("selection after deleting", () => {
  const remaining = [thread("a", 3), thread("b", 2)];
  it.each([
    ["the first: the one now first", 0, "a"],
    ["a middle one: the one that moved into its place", 1, "b"],
    ["the last: the one above it", 2, "b"],
  ])("deleting %s", (_name, index, expected) => {
    expect(neighbourAfterDelete(remaining, index)?.id).toBe(expected);
  });

  it("answers none when nothing is left", () => {
    expect(neighbourAfterDelete([], 0)).toBeNull();
  });
});
