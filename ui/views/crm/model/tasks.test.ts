import { describe, expect, it } from "vitest";
import type { DueLabel } from "./tasks";
import { dueLabel, parseTaskDraft, taskFromDraft, taskMeta } from "./tasks";

describe("dueLabel", () => {
  const now = new Date(2026, 7, 24, 23, 30);
  it.each<[string, Parameters<typeof dueLabel>[0], DueLabel]>([
    ["due yesterday", { done: false, dueDate: "2026-08-23" }, { text: { date: "23/08" }, style: "over" }],
    ["due today", { done: false, dueDate: "2026-08-24" }, { text: { word: "today" }, style: "today" }],
    ["due tomorrow", { done: false, dueDate: "2026-08-25" }, { text: { date: "25/08" }, style: "soon" }],
    ["due in three days", { done: false, dueDate: "2026-08-27" }, { text: { date: "27/08" }, style: "soon" }],
    ["due in four days", { done: false, dueDate: "2026-08-28" }, { text: { date: "28/08" }, style: "" }],
    ["over a month end", { done: false, dueDate: "2026-09-01" }, { text: { date: "01/09" }, style: "" }],
    ["done, whatever its date", { done: true, dueDate: "2026-08-01" }, { text: { word: "done" }, style: "" }],
    ["an unreadable date", { done: false, dueDate: "soon" }, { text: { word: "none" }, style: "" }],
    ["no date at all", { done: false }, { text: { word: "none" }, style: "" }],
    ["an older stored Today", { done: false, dueText: "Today", dueClass: "today" }, { text: { word: "today" }, style: "today" }],
    ["an older stored text", { done: false, dueText: "Fri", dueClass: "soon" }, { text: { date: "Fri" }, style: "soon" }],
    ["an older No due date", { done: false, dueText: "No due date" }, { text: { word: "none" }, style: "" }],
  ])("%s", (_, task, label) => {
    expect(dueLabel(task, now)).toEqual(label);
  });
});

describe("tasks from the add row", () => {
  it.each<[string | undefined, string, string]>([
    ["Hà", "call", "Call · owner: Hà"],
    [undefined, "email", "Email"],
    ["Hà", "doc", "Task · owner: Hà"],
  ])("owner %j, kind %s → %j", (assignee, kind, meta) => {
    expect(taskMeta(kind as "call", { assignee })).toBe(meta);
  });

  it("makes a task of the trimmed text, with the due date only when one was chosen", () => {
    const contact = { id: "c_1", assignee: "Hà" };
    expect(taskFromDraft({ draft: "  call back ", kind: "call", due: "" }, contact)).toMatchObject({ name: "call back", contactId: "c_1", done: false, metaText: "Call · owner: Hà" });
    expect(taskFromDraft({ draft: "x", kind: "doc", due: "" }, contact)).not.toHaveProperty("dueDate");
    expect(taskFromDraft({ draft: "x", kind: "doc", due: "2026-09-01" }, contact)?.dueDate).toBe("2026-09-01");
    expect(taskFromDraft({ draft: "  ", kind: "doc", due: "" }, contact)).toBeNull();
  });

  it("reads a stored draft, any other kind as a call", () => {
    expect(parseTaskDraft({ draft: "x".repeat(9000), kind: "fax", due: "2026-13" })).toEqual({ draft: "x".repeat(8192), kind: "call", due: "" });
    expect(parseTaskDraft(null)).toEqual({ draft: "", kind: "call", due: "" });
  });
});
