// Stored records read back as the view's records: a missing field gets its default, a record
// that cannot be a message, label or account is dropped.

import { parseAttachments } from "./compose";
import type { Label, LabelRef, MailAccount, MailMessage, Provider, StoredFolder } from "./types";

const STORED_FOLDERS: readonly string[] = ["inbox", "sent", "drafts", "spam", "archive"];
const PROVIDERS: readonly string[] = ["gmail", "outlook", "icloud", "custom", "local"];

const text = (value: unknown, fallback = ""): string => (typeof value === "string" ? value : fallback);
const optionalText = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

function labelRef(value: unknown): LabelRef | undefined {
  if (typeof value !== "object" || value === null) return undefined;
  const ref = value as Record<string, unknown>;
  if (typeof ref.text !== "string") return undefined;
  const out: LabelRef = { text: ref.text };
  if (typeof ref.id === "string") out.id = ref.id;
  if (typeof ref.cls === "string") out.cls = ref.cls;
  if (typeof ref.color === "string") out.color = ref.color;
  return out;
}

export function parseMessage(stored: Record<string, unknown>): MailMessage | null {
  const folder = text(stored.folder);
  if (!STORED_FOLDERS.includes(folder)) return null;
  const when = Array.isArray(stored.when) ? stored.when : [];
  const message: MailMessage = {
    id: text(stored.id),
    folder: folder as StoredFolder,
    from: text(stored.from),
    addr: text(stored.addr),
    avatar: text(stored.avatar, "?"),
    time: text(stored.time),
    when: [text(when[0]), text(when[1])],
    subj: text(stored.subj),
    snip: text(stored.snip),
    read: stored.read === true,
  };
  if (stored.sample === true) message.sample = true;
  if (stored.local === true) message.local = true;
  if (stored.starred === true) message.starred = true;
  if (stored.prio === true) message.prio = true;
  const body = optionalText(stored.body);
  if (body !== undefined) message.body = body;
  const lbl = labelRef(stored.lbl);
  if (lbl !== undefined) message.lbl = lbl;
  const files = parseAttachments(stored.attachments);
  if (files.length > 0) message.attachments = files;
  return message;
}

export function parseLabel(stored: Record<string, unknown>): Label | null {
  if (typeof stored.text !== "string" || stored.text.trim() === "") return null;
  const label: Label = { id: text(stored.id), text: stored.text, color: text(stored.color, "var(--blue)") };
  if (typeof stored.cls === "string") label.cls = stored.cls;
  return label;
}

const port = (value: unknown, fallback: number): number =>
  typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 65535 ? value : fallback;

/** Only the account's public fields are kept: a stray password field in an old record is dropped. */
export function parseAccount(stored: Record<string, unknown>): MailAccount | null {
  const email = text(stored.email);
  if (email === "") return null;
  const provider = text(stored.provider, "custom");
  return {
    id: text(stored.id),
    name: text(stored.name, email),
    email,
    imapHost: text(stored.imapHost),
    imapPort: port(stored.imapPort, 993),
    smtpHost: text(stored.smtpHost),
    smtpPort: port(stored.smtpPort, 587),
    username: text(stored.username, email),
    provider: (PROVIDERS.includes(provider) ? provider : "custom") as Provider,
    createdAt: typeof stored.createdAt === "number" ? stored.createdAt : 0,
  };
}

export function parseBlocked(stored: unknown): string[] | undefined {
  return Array.isArray(stored) ? stored.filter((item): item is string => typeof item === "string") : undefined;
}
