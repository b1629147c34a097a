// Follow-up tasks: the add row, the line under a task and its due label.

import { newId } from "../../../data/ids";
import type { Contact, Task, TaskKind } from "./types";

export const TASK_KIND_LABELS: Readonly<Record<TaskKind, string>> = { call: "Call", email: "Email", doc: "Task" };

/** The unsaved "Add task" row of one contact. */
export interface TaskDraft {
  draft: string;
  kind: TaskKind;
  /** YYYY-MM-DD or "". */
  due: string;
}

export const EMPTY_TASK_DRAFT: TaskDraft = { draft: "", kind: "call", due: "" };
export const DRAFT_TEXT_LIMIT = 8192;

export function isTaskKind(value: unknown): value is TaskKind {
  return value === "call" || value === "email" || value === "doc";
}

export function parseTaskDraft(stored: unknown): TaskDraft {
  if (typeof stored !== "object" || stored === null) return EMPTY_TASK_DRAFT;
  const record = stored as Record<string, unknown>;
  return {
    draft: typeof record.draft === "string" ? record.draft.slice(0, DRAFT_TEXT_LIMIT) : "",
    kind: isTaskKind(record.kind) ? record.kind : "call",
    due: typeof record.due === "string" && /^\d{4}-\d{2}-\d{2}$/.test(record.due) ? record.due : "",
  };
}

/** "Call · owner: Hà" when the contact has an owner, else the kind label alone. */
export function taskMeta(kind: TaskKind, contact: Pick<Contact, "assignee">): string {
  const label = TASK_KIND_LABELS[kind];
  return contact.assignee ? `${label} · owner: ${contact.assignee}` : label;
}

/** A task from the add row; null when its text is blank. */
export function taskFromDraft(draft: TaskDraft, contact: Pick<Contact, "id" | "assignee">): Task | null {
  const name = draft.draft.trim();
  if (name === "") return null;
  const task: Task = { id: newId("t"), contactId: contact.id, name, kind: draft.kind, metaText: taskMeta(draft.kind, contact), done: false };
  if (draft.due !== "") task.dueDate = draft.due;
  return task;
}

export function parseTask(stored: Record<string, unknown>): Task | null {
  const { id, contactId, name } = stored;
  if (typeof id !== "string" || typeof contactId !== "string" || typeof name !== "string" || name.trim() === "") return null;
  const kind = isTaskKind(stored.kind) ? stored.kind : "doc";
  const task: Task = {
    id,
    contactId,
    name,
    kind,
    metaText: typeof stored.metaText === "string" ? stored.metaText : TASK_KIND_LABELS[kind],
    done: stored.done === true,
  };
  if (typeof stored.dueDate === "string" && stored.dueDate !== "") task.dueDate = stored.dueDate;
  if (typeof stored.dueText === "string") task.dueText = stored.dueText;
  if (typeof stored.dueClass === "string") task.dueClass = stored.dueClass;
  if (stored.sample === true) task.sample = true;
  return task;
}

export type DueStyle = "over" | "today" | "soon" | "";

/** What the label says: a fixed word (looked up in the view's words) or a date as it is. */
export type DueText = { word: "done" | "today" | "none" } | { date: string };

export interface DueLabel {
  text: DueText;
  style: DueStyle;
}

const DAY_MS = 86_400_000;

/** The due label of a task against `now`: "Done", "Today", DD/MM or "No due date", and its colour. */
export function dueLabel(task: Pick<Task, "done" | "dueDate" | "dueText" | "dueClass">, now: Date): DueLabel {
  if (task.done) return { text: { word: "done" }, style: "" };
  if (task.dueDate !== undefined) {
    const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(task.dueDate);
    const due = match === null ? null : new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
    if (due === null || Number.isNaN(due.getTime())) return { text: { word: "none" }, style: "" };
    const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
    const days = Math.round((due.getTime() - today.getTime()) / DAY_MS);
    const style: DueStyle = days < 0 ? "over" : days === 0 ? "today" : days <= 3 ? "soon" : "";
    const text: DueText = days === 0 ? { word: "today" } : { date: `${match![3]}/${match![2]}` };
    return { text, style };
  }
  const style = (["over", "today", "soon"] as const).find((known) => known === task.dueClass) ?? "";
  if (task.dueText === undefined || task.dueText === "" || task.dueText === "No due date") return { text: { word: "none" }, style };
  if (task.dueText === "Today") return { text: { word: "today" }, style };
  return { text: { date: task.dueText }, style };
}
