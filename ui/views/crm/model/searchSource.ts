// Contacts in the search palette: found by name (ranked first), by company, tags and the ways to
// reach them, and by what their timeline and note say; opening one selects it in the CRM.

import { readRecords } from "../../../data/useRecords";
import { searchSource, timeOfDay } from "../../../search/source";
import { parseContact } from "./contacts";
import { sampleContacts } from "./sample";
import type { Contact } from "./types";

export const CONTACTS_KEY = "crm.contacts";

/** The day of the newest logged interaction, so contacts worked with lately come first. */
function lastContact(contact: Contact): number {
  let newest = 0;
  for (const entry of contact.timeline) newest = Math.max(newest, timeOfDay(entry.date));
  return newest;
}

export const contactSearch = searchSource<Contact>({
  kind: "crm.contacts",
  labelKey: "crm.search.kind",
  label: "Contacts",
  key: CONTACTS_KEY,
  records: (stored) => readRecords(stored, { parse: parseContact }),
  seed: sampleContacts(),
  entry: (contact) => ({
    id: contact.id,
    title: contact.name,
    fields: [
      { text: contact.co, rank: 1 },
      { text: contact.tags.join(", "), rank: 1 },
      { text: [contact.title, contact.email, contact.phone, contact.location].filter(Boolean).join(" · "), rank: 1 },
      { text: contact.note ?? "", rank: 2 },
      ...contact.timeline.map((entry) => ({ text: `${entry.title} ${entry.date}: ${entry.text}`, rank: 2 as const })),
    ],
    time: lastContact(contact),
    target: { view: "crm", recordId: contact.id },
    detail: [contact.co, contact.title].filter(Boolean).join(" · "),
  }),
});
