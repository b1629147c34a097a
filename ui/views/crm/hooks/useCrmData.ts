import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { raiseToast } from "../../../data/events";
import type { Records } from "../../../data/useRecords";
import { useRecords } from "../../../data/useRecords";
import { parseContact } from "../model/contacts";
import { CONTACTS_KEY } from "../model/searchSource";
import { removedWith, restoreContact, restoreTasks } from "../model/removal";
import { sampleContacts, sampleTasks } from "../model/sample";
import { parseTask } from "../model/tasks";
import type { Contact, Task } from "../model/types";
import type { CrmText } from "./useCrmText";

const SEED_CONTACTS = sampleContacts();

export interface CrmData {
  contacts: Records<Contact>;
  tasks: Records<Task>;
  /** Removes the contact and its tasks, with an Undo toast that puts both back. */
  deleteContact(id: string): void;
  /** Removes the sample contacts, the sample tasks and any task left on a sample contact. */
  clearSample(): void;
  /** Puts imported contacts in front of the stored ones, in one change. */
  addImported(imported: readonly Contact[]): void;
}

/** The CRM's two lists, and the changes that touch both. */
export function useCrmData(text: CrmText): CrmData {
  // Sample tasks are due from the day the defaults are first built.
  const [seedTasks] = useState(() => sampleTasks(new Date()));
  const contacts = useRecords<Contact>(CONTACTS_KEY, { seed: SEED_CONTACTS, parse: parseContact });
  const tasks = useRecords<Task>("crm.tasks", { seed: seedTasks, parse: parseTask });

  // Undo toasts close with the view: the lists they would change live in it.
  const viewOpen = useRef<AbortController | null>(null);
  useEffect(() => {
    const open = new AbortController();
    viewOpen.current = open;
    return () => open.abort();
  }, []);

  const latest = useRef({ contacts: contacts.items, tasks: tasks.items });
  useEffect(() => {
    latest.current = { contacts: contacts.items, tasks: tasks.items };
  });

  const { change: changeContacts, readOnly } = contacts;
  const { change: changeTasks } = tasks;

  const deleteContact = useCallback(
    (id: string) => {
      const removed = removedWith(latest.current.contacts, latest.current.tasks, id);
      if (removed === null) return;
      changeContacts((list) => list.filter((contact) => contact.id !== id));
      if (readOnly) return;
      changeTasks((list) => list.filter((task) => task.contactId !== id));
      const name = removed.contact.name;
      const count = removed.tasks.length;
      raiseToast({
        title: text("crm.del.done"),
        body: count === 0 ? name : text(count === 1 ? "crm.del.withTasks" : "crm.del.withTasks.many", { name, n: count }),
        action: {
          label: text("crm.del.undo"),
          ariaLabel: text("crm.del.undoAria", { name }),
          run: () => {
            changeContacts((list) => restoreContact(list, removed));
            changeTasks((list) => restoreTasks(list, removed));
          },
        },
        until: viewOpen.current?.signal,
      });
    },
    [changeContacts, changeTasks, readOnly, text],
  );

  const clearSample = useCallback(() => {
    const sampleIds = new Set(latest.current.contacts.filter((contact) => contact.sample === true).map((contact) => contact.id));
    changeContacts((list) => list.filter((contact) => contact.sample !== true));
    changeTasks((list) => list.filter((task) => task.sample !== true && !sampleIds.has(task.contactId)));
  }, [changeContacts, changeTasks]);

  const addImported = useCallback((imported: readonly Contact[]) => changeContacts((list) => [...imported, ...list]), [changeContacts]);

  return useMemo(() => ({ contacts, tasks, deleteContact, clearSample, addImported }), [contacts, tasks, deleteContact, clearSample, addImported]);
}
