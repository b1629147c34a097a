// Deleting a contact takes its tasks with it; undoing puts both back where they were.

import type { Contact, Task } from "./types";

export interface Removed {
  contact: Contact;
  /** Where it stood in the stored list. */
  index: number;
  /** Its tasks with their places in the stored task list. */
  tasks: { task: Task; index: number }[];
}

/** What deleting `id` takes away; null when there is no such contact. */
export function removedWith(contacts: readonly Contact[], tasks: readonly Task[], id: string): Removed | null {
  const index = contacts.findIndex((contact) => contact.id === id);
  if (index < 0) return null;
  return {
    contact: contacts[index],
    index,
    tasks: tasks.flatMap((task, at) => (task.contactId === id ? [{ task, index: at }] : [])),
  };
}

/** The contact back at its place (or the end), unless a contact with its id is there again. */
export function restoreContact(contacts: readonly Contact[], removed: Removed): readonly Contact[] {
  if (contacts.some((contact) => contact.id === removed.contact.id)) return contacts;
  const next = [...contacts];
  next.splice(Math.min(removed.index, next.length), 0, removed.contact);
  return next;
}

/** Its tasks back at their places, in their old order; tasks already back are not doubled. */
export function restoreTasks(tasks: readonly Task[], removed: Removed): readonly Task[] {
  const present = new Set(tasks.map((task) => task.id));
  const next = [...tasks];
  for (const { task, index } of removed.tasks) {
    if (present.has(task.id)) continue;
    next.splice(Math.min(index, next.length), 0, task);
  }
  return next;
}
