// Making and changing contact records: avatars, the contact form, logged interactions, tags.

import { newId } from "../../../data/ids";
import type { Contact, TimelineEntry, TimelineKind } from "./types";
import { AI_FIELDS, AI_TEXT_LIMIT, DEFAULT_SOURCE, STAGES, isStageId } from "./types";

export const AVATAR_PALETTE = [
  "linear-gradient(135deg,#14a5e9,#21c06a)",
  "linear-gradient(135deg,#6ea8ff,#5ad2e0)",
  "linear-gradient(135deg,#21c06a,#3aa9c9)",
  "linear-gradient(135deg,#b58cff,#8c6aff)",
  "linear-gradient(135deg,#f5c451,#21c06a)",
  "linear-gradient(135deg,#6ea8ff,#8c6aff)",
  "linear-gradient(135deg,#21c06a,#54d9c0)",
  "linear-gradient(135deg,#14a5e9,#f5c451)",
] as const;

/**
 * Avatar initials: none for a blank name ("?"), the first two characters of a one-word name, else
 * the first characters of the last two words (a Vietnamese family, middle and given name gives
 * the middle and given initials).
 */
export function initialsOf(name: string): string {
  const words = name.trim().split(/\s+/).filter((word) => word !== "");
  if (words.length === 0) return "?";
  if (words.length === 1) return Array.from(words[0]).slice(0, 2).join("").toUpperCase();
  const first = (word: string) => Array.from(word)[0] ?? "";
  return (first(words[words.length - 2]) + first(words[words.length - 1])).toUpperCase();
}

/** The same name always gets the same palette entry: a 32-bit hash of its UTF-16 units. */
export function gradientOf(name: string): string {
  let hash = 0;
  for (let i = 0; i < name.length; i += 1) hash = (Math.imul(hash, 31) + name.charCodeAt(i)) >>> 0;
  return AVATAR_PALETTE[hash % AVATAR_PALETTE.length];
}

const two = (n: number) => String(n).padStart(2, "0");

/** "08/2026". */
export function monthYear(date: Date): string {
  return `${two(date.getMonth() + 1)}/${date.getFullYear()}`;
}

/** "24/08/2026", local time. */
export function dayMonthYear(date: Date): string {
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()}`;
}

/** "2026-08-24", as a date input holds it. */
export function isoDay(date: Date): string {
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

/** The "Add contact" / "Edit contact" form, as kept in its draft. */
export interface ContactForm {
  name: string;
  co: string;
  title: string;
  phone: string;
  email: string;
  location: string;
  source: string;
  assignee: string;
  /** The English stage label. */
  stage: string;
  /** Comma-separated. */
  tags: string;
  [field: string]: string;
}

export const EMPTY_FORM: ContactForm = {
  name: "",
  co: "",
  title: "",
  phone: "",
  email: "",
  location: "",
  source: DEFAULT_SOURCE,
  assignee: "",
  stage: "New lead",
  tags: "",
};

/** A stored form draft read back: text fields kept, anything else from the empty form. */
export function parseFormDraft(stored: unknown): ContactForm {
  if (typeof stored !== "object" || stored === null) return EMPTY_FORM;
  const record = stored as Record<string, unknown>;
  const form: ContactForm = { ...EMPTY_FORM };
  for (const key of Object.keys(EMPTY_FORM)) {
    const value = record[key];
    if (typeof value === "string") form[key] = value;
  }
  return form;
}

export function formOf(contact: Contact): ContactForm {
  return {
    name: contact.name,
    co: contact.co,
    title: contact.title ?? "",
    phone: contact.phone ?? "",
    email: contact.email ?? "",
    location: contact.location ?? "",
    source: contact.source ?? DEFAULT_SOURCE,
    assignee: contact.assignee ?? "",
    stage: STAGES.find((stage) => stage.id === contact.deal)?.label ?? "New lead",
    tags: contact.tags.join(", "),
  };
}

/** "a, b,, c " → ["a", "b", "c"]. */
export function splitTags(text: string, separators: RegExp = /,/): string[] {
  return text
    .split(separators)
    .map((tag) => tag.trim())
    .filter((tag) => tag !== "");
}

type FormFields = Pick<Contact, "name" | "co" | "title" | "phone" | "email" | "location" | "source" | "assignee" | "deal" | "tags">;

const optional = (text: string): string | undefined => {
  const trimmed = text.trim();
  return trimmed === "" ? undefined : trimmed;
};

/** The fields a form sets on a contact; null when the name is blank (nothing is saved). */
export function fieldsOfForm(form: ContactForm): FormFields | null {
  const name = form.name.trim();
  if (name === "") return null;
  return {
    name,
    co: form.co.trim(),
    title: optional(form.title),
    phone: optional(form.phone),
    email: optional(form.email),
    location: optional(form.location),
    source: form.source,
    assignee: optional(form.assignee),
    deal: STAGES.find((stage) => stage.label === form.stage)?.id ?? "new",
    tags: splitTags(form.tags),
  };
}

/** A new contact from the form; null for a blank name. */
export function contactFromForm(form: ContactForm, now: Date): Contact | null {
  const fields = fieldsOfForm(form);
  if (fields === null) return null;
  const contact: Contact = {
    id: newId("c"),
    init: initialsOf(fields.name),
    grad: gradientOf(fields.name),
    ...fields,
    createdAt: monthYear(now),
    timeline: [],
  };
  // An empty optional field is absent, not stored as undefined.
  for (const key of Object.keys(contact) as (keyof Contact)[]) if (contact[key] === undefined) delete contact[key];
  return contact;
}

export const TIMELINE_TITLES: Readonly<Record<TimelineKind, string>> = {
  call: "Call",
  email: "Email",
  note: "Note",
  meet: "Meeting",
};

/** A logged interaction; null for blank text. */
export function timelineEntry(kind: TimelineKind, text: string, now: Date): TimelineEntry | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  return { id: newId("tl"), kind, title: TIMELINE_TITLES[kind], date: dayMonthYear(now), text: trimmed };
}

/** The tags with `tag` added at the end; the same list when it is blank or already there. */
export function withTag(tags: readonly string[], tag: string): readonly string[] {
  const trimmed = tag.trim();
  if (trimmed === "" || tags.includes(trimmed)) return tags;
  return [...tags, trimmed];
}

export const cutAiText = (text: string): string => text.slice(0, AI_TEXT_LIMIT);

// ---- reading stored records ----

const text = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);
const optionalText = (value: unknown): string | undefined => {
  const read = text(value);
  return read === undefined || read === "" ? undefined : read;
};

function parseTimeline(value: unknown): TimelineEntry[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((item): TimelineEntry[] => {
    if (typeof item !== "object" || item === null) return [];
    const entry = item as Record<string, unknown>;
    const kind = entry.kind;
    if (typeof entry.id !== "string" || (kind !== "call" && kind !== "email" && kind !== "note" && kind !== "meet")) return [];
    return [{ id: entry.id, kind, title: text(entry.title) ?? TIMELINE_TITLES[kind], date: text(entry.date) ?? "", text: text(entry.text) ?? "" }];
  });
}

/**
 * A stored contact as the view trusts it: a record without a name is dropped, any other missing
 * or wrong field takes its default (initials and colour from the name, stage "new", no tags).
 */
export function parseContact(stored: Record<string, unknown>): Contact | null {
  const name = text(stored.name) ?? "";
  if (typeof stored.id !== "string" || name.trim() === "") return null;
  const contact: Contact = {
    id: stored.id,
    init: optionalText(stored.init) ?? initialsOf(name),
    grad: optionalText(stored.grad) ?? gradientOf(name),
    name,
    co: text(stored.co) ?? text(stored.company) ?? "",
    deal: isStageId(stored.deal) ? stored.deal : "new",
    tags: Array.isArray(stored.tags) ? stored.tags.filter((tag): tag is string => typeof tag === "string") : [],
    createdAt: text(stored.createdAt) ?? "",
    timeline: parseTimeline(stored.timeline),
  };
  if (stored.sample === true) contact.sample = true;
  for (const field of ["title", "phone", "email", "location", "source", "assignee", "note", ...AI_FIELDS] as const) {
    const value = optionalText(stored[field]);
    if (value !== undefined) contact[field] = value;
  }
  return contact;
}

