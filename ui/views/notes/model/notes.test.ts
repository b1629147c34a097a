import { describe, expect, it } from "vitest";
import type { Note } from "./notes";
import {
  SEED_NOTES,
  noteAiRequest,
  notePreview,
  noteToSelect,
  parseNote,
  relativeTime,
  shortDate,
  shownTitle,
  storedResult,
  visibleNotes,
} from "./notes";

const note = (id: string, title: string, body: string, updatedAt: number, extra: Partial<Note> = {}): Note => ({ id, title, body, updatedAt, ...extra });

const notebook: Note[] = [
  note("a", "Ghi chú họp", "Đà Nẵng chi nhánh mới", 300),
  note("b", "Groceries", "milk, eggs\nbread", 500),
  note("c", "", "Body only: quarterly TAX filing", 100),
  note("d", "Kế hoạch", "Gửi báo giá cho khách hàng", 400),
];

describe("search", () => {
  it.each([
    ["", ["b", "d", "a", "c"]],
    ["   ", ["b", "d", "a", "c"]],
    ["ghi chu", ["a"]],
    ["GHI CHÚ", ["a"]],
    ["da nang", ["a"]],
    ["đà nẵng", ["a"]],
    ["bao gia", ["d"]],
    ["tax", ["c"]],
    ["  Tax  ", ["c"]],
    // The title and the body are joined by a space, so a phrase across them is found.
    ["groceries milk", ["b"]],
    ["eggs bread", []],
    ["kế", ["d"]],
    ["nothing like it", []],
  ])("%j finds %j, newest edit first", (query, ids) => {
    expect(visibleNotes(notebook, query).map((n) => n.id)).toEqual(ids);
  });

  it("finds an edited note by its new text, not its old one", () => {
    const edited = notebook.map((n) => (n.id === "b" ? { ...n, body: "apples" } : n));
    expect(visibleNotes(notebook, "milk").map((n) => n.id)).toEqual(["b"]);
    expect(visibleNotes(edited, "milk")).toEqual([]);
    expect(visibleNotes(edited, "apples").map((n) => n.id)).toEqual(["b"]);
  });

  it("leaves the given list in its order", () => {
    const before = notebook.map((n) => n.id);
    visibleNotes(notebook, "");
    expect(notebook.map((n) => n.id)).toEqual(before);
  });
});

describe("selection", () => {
  it.each([
    [[], null, null],
    [[], "a", null],
    [notebook, null, "b"],
    [notebook, "c", "c"],
    [notebook, "gone", "b"],
  ] as const)("in %j, chosen %j selects %j", (notes, chosen, selected) => {
    expect(noteToSelect(notes, chosen)).toBe(selected);
  });
});

describe("list rows", () => {
  it.each([
    ["", "No additional text"],
    ["  \n\t ", "No additional text"],
    ["one\n\ntwo   three", "one two three"],
    ["x".repeat(96), "x".repeat(96)],
    ["x".repeat(97), `${"x".repeat(96)}…`],
  ])("body %j previews as %j", (body, preview) => {
    expect(notePreview(body, "No additional text")).toBe(preview);
  });

  it.each([
    ["", "Untitled note"],
    ["   ", "Untitled note"],
    ["  Plan  ", "Plan"],
  ])("title %j shows as %j", (title, shown) => {
    expect(shownTitle(title, "Untitled note")).toBe(shown);
  });
});

describe("relative time", () => {
  const now = Date.UTC(2026, 8, 10, 12, 0, 0);
  it.each([
    [0, { unit: "now" }],
    [59_999, { unit: "now" }],
    [90_000, { unit: "m", count: 1 }],
    [59 * 60_000, { unit: "m", count: 59 }],
    [60 * 60_000, { unit: "h", count: 1 }],
    [23.9 * 3_600_000, { unit: "h", count: 23 }],
    [24 * 3_600_000, { unit: "d", count: 1 }],
    [6.9 * 86_400_000, { unit: "d", count: 6 }],
    [8 * 86_400_000, { unit: "date", at: now - 8 * 86_400_000 }],
    // A clock set back a little still reads "just now".
    [-5_000, { unit: "now" }],
  ])("%i ms ago is %j", (since, expected) => {
    expect(relativeTime(now - since, now)).toEqual(expected);
  });

  it("writes older dates as month and day in the user's language", () => {
    const at = new Date(2025, 8, 2, 10).getTime();
    expect(shortDate(at, "en")).toBe("Sep 2");
    expect(shortDate(at, "vi")).toMatch(/^2 thg 9$/);
  });
});

describe("stored AI result", () => {
  it.each([
    [note("x", "t", "b", 1), null],
    [note("x", "t", "b", 1, { summary: "- one" }), { text: "- one", kind: "summary" }],
    [note("x", "t", "b", 1, { summary: "- [ ] call", summaryKind: "actions" }), { text: "- [ ] call", kind: "actions" }],
    [note("x", "t", "b", 1, { summary: "", summaryKind: "summary" }), { text: "", kind: "summary" }],
  ])("%j shows %j", (stored, shown) => {
    expect(storedResult(stored)).toEqual(shown);
  });

  it.each([
    [{ id: "n", title: "T", body: "B", updatedAt: 5, summary: "S", summaryKind: "actions" }, { id: "n", title: "T", body: "B", updatedAt: 5, summary: "S", summaryKind: "actions" }],
    [{ id: "n", title: "T", body: "B", updatedAt: 5, summary: "S", summaryKind: "bogus" }, { id: "n", title: "T", body: "B", updatedAt: 5, summary: "S" }],
    [{ id: "n", summaryKind: "actions" }, { id: "n", title: "", body: "", updatedAt: 0 }],
    [{ id: "n", title: 3, body: null, updatedAt: "yesterday" }, { id: "n", title: "", body: "", updatedAt: 0 }],
    [{ id: 7, title: "T" }, null],
  ])("reads stored %j as %j", (stored, read) => {
    expect(parseNote(stored)).toEqual(read);
  });
});

describe("AI requests", () => {
  it.each([
    ["summary", "Summarize this note in 3 concise bullet points."],
    ["actions", "Extract a short checklist of concrete action items from this note. If there are none, say so briefly."],
  ] as const)("%s sends the body as context, no history and no model", (kind, question) => {
    const request = noteAiRequest(kind, "  Body\nwith lines  ");
    expect(request).toEqual({ question, context: "  Body\nwith lines  ", system: "You are a note assistant. Answer in English, concise." });
  });
});

describe("seed notes", () => {
  it("are three, newest the welcome note", () => {
    expect(visibleNotes(SEED_NOTES, "").map((n) => n.id)).toEqual(["note_seed_welcome", "note_seed_meeting", "note_seed_ideas"]);
    expect(visibleNotes(SEED_NOTES, "full-text search").map((n) => n.id)).toEqual(["note_seed_ideas"]);
  });
});
