import { describe, expect, it } from "vitest";
import { removedWith, restoreContact, restoreTasks } from "./removal";
import { sampleContacts, sampleTasks } from "./sample";
import type { Task } from "./types";

describe("deleting a contact with its tasks", () => {
  const contacts = sampleContacts();
  const other: Task = { id: "t_other", contactId: "c_seed_tt", name: "x", kind: "call", metaText: "Call", done: false };
  const tasks = [sampleTasks(new Date())[0], other, ...sampleTasks(new Date()).slice(1)];

  it("takes the contact and exactly its tasks, and undo puts them back in place", () => {
    const removed = removedWith(contacts, tasks, "c_seed_hl");
    expect(removed?.tasks.map((entry) => entry.task.id)).toEqual(["t_seed_1", "t_seed_2", "t_seed_3"]);
    const leftContacts = contacts.filter((c) => c.id !== "c_seed_hl");
    const leftTasks = tasks.filter((t) => t.contactId !== "c_seed_hl");
    expect(leftTasks).toEqual([other]);
    expect(restoreContact(leftContacts, removed!)).toEqual(contacts);
    expect(restoreTasks(leftTasks, removed!)).toEqual(tasks);
  });

  it("puts back after newer records and does not double what is already back", () => {
    const removed = removedWith(contacts, tasks, "c_seed_tt")!;
    const added = { ...contacts[0], id: "c_new" };
    const left = [added, ...contacts.filter((c) => c.id !== "c_seed_tt")];
    const back = restoreContact(left, removed);
    expect(back.map((c) => c.id).slice(0, 3)).toEqual(["c_new", "c_seed_tt", "c_seed_hl"]);
    expect(restoreContact(back, removed)).toBe(back);
    expect(restoreTasks(tasks, removed)).toEqual(tasks);
  });

  it("answers null for an unknown contact", () => {
    expect(removedWith(contacts, tasks, "c_gone")).toBeNull();
  });
});
