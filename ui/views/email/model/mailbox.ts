// Which messages a folder or a label shows, the counts beside them, search, and the selection
// that follows a change of list.

import { fold } from "../../../search/fold";
import type { FolderKey, Label, LabelRef, MailMessage } from "./types";

/** Addresses compare without regard to case or surrounding spaces. */
export function sameAddress(a: string, b: string): boolean {
  return a.trim().toLowerCase() === b.trim().toLowerCase();
}

/** A quick membership test over the blocked list. */
export function blockedSet(blocked: readonly string[]): ReadonlySet<string> {
  return new Set(blocked.map((address) => address.trim().toLowerCase()));
}

export function isBlocked(address: string, blocked: ReadonlySet<string>): boolean {
  return blocked.has(address.trim().toLowerCase());
}

export function inFolder(message: MailMessage, folder: FolderKey, blocked: ReadonlySet<string>): boolean {
  switch (folder) {
    case "starred":
      return message.starred === true;
    case "scheduled":
      return false;
    case "inbox":
      return message.folder === "inbox" && !isBlocked(message.addr, blocked);
    default:
      return message.folder === folder;
  }
}

/** The message carries the label: by the reference's id, or by the same text. */
export function carriesLabel(message: MailMessage, label: Label): boolean {
  const ref = message.lbl;
  if (ref === undefined) return false;
  return ref.id === label.id || ref.text === label.text;
}

/** A list of the Email view: a folder, or the messages carrying a label. */
export type MailList = { kind: "folder"; folder: FolderKey } | { kind: "label"; id: string };

/**
 * The list to show a message opened from elsewhere in: its own folder when that lists it, else
 * Starred when it is starred, else the view of its label; null when no list shows it (an inbox
 * mail of a blocked sender, neither starred nor labelled).
 */
export function listShowing(message: MailMessage, labels: readonly Label[], blocked: ReadonlySet<string>): MailList | null {
  if (inFolder(message, message.folder, blocked)) return { kind: "folder", folder: message.folder };
  if (inFolder(message, "starred", blocked)) return { kind: "folder", folder: "starred" };
  const label = labels.find((candidate) => carriesLabel(message, candidate));
  return label === undefined ? null : { kind: "label", id: label.id };
}

/** What a row shows of its label: the label found by id (so renames show at once), else the reference. */
export function shownLabel(ref: LabelRef | undefined, labels: readonly Label[]): LabelRef | undefined {
  if (ref === undefined) return undefined;
  if (ref.id !== undefined) {
    const found = labels.find((label) => label.id === ref.id);
    if (found !== undefined) return { id: found.id, cls: found.cls, text: found.text, color: found.color };
  }
  return ref;
}

/** The counts beside the rail's folders and labels (0 shows nothing). */
export interface RailCounts {
  folders: Readonly<Record<FolderKey, number>>;
  labels: Readonly<Record<string, number>>;
}

export function railCounts(messages: readonly MailMessage[], labels: readonly Label[], blocked: ReadonlySet<string>): RailCounts {
  const folders: Record<FolderKey, number> = { inbox: 0, sent: 0, drafts: 0, scheduled: 0, spam: 0, archive: 0, starred: 0 };
  const byLabel: Record<string, number> = Object.fromEntries(labels.map((label) => [label.id, 0]));
  for (const message of messages) {
    if (message.folder === "inbox") {
      if (!message.read && !isBlocked(message.addr, blocked)) folders.inbox++;
    } else {
      folders[message.folder]++;
    }
    if (message.starred === true) folders.starred++;
    if (message.lbl !== undefined) for (const label of labels) if (carriesLabel(message, label)) byLabel[label.id]++;
  }
  return { folders, labels: byLabel };
}

export function normalizeQuery(query: string): string {
  return fold(query.trim());
}

/** The text search looks in: sender, address, subject, preview, body, shown label and file names. */
export function searchText(message: MailMessage, labels: readonly Label[]): string {
  const label = shownLabel(message.lbl, labels);
  const names = (message.attachments ?? []).map((file) => file.name);
  return fold([message.from, message.addr, message.subj, message.snip, message.body ?? "", label?.text ?? "", ...names].join(" "));
}

/** The folded search text of each message, made again only for a message or label list that changed. */
export class SearchIndex {
  private cache = new WeakMap<MailMessage, string>();
  private labels: readonly Label[] | null = null;

  matches(message: MailMessage, labels: readonly Label[], normalized: string): boolean {
    if (normalized === "") return true;
    if (labels !== this.labels) {
      this.labels = labels;
      this.cache = new WeakMap();
    }
    let text = this.cache.get(message);
    if (text === undefined) {
      text = searchText(message, labels);
      this.cache.set(message, text);
    }
    return text.includes(normalized);
  }
}

/** The list's second heading line. */
export type ListSummary =
  | { kind: "match"; shown: number; total: number }
  | { kind: "unread"; unread: number; total: number }
  | { kind: "total"; total: number };

export function listSummary(inbox: boolean, list: readonly MailMessage[], shown: number, searching: boolean): ListSummary {
  if (searching) return { kind: "match", shown, total: list.length };
  if (inbox) return { kind: "unread", unread: list.filter((message) => !message.read).length, total: list.length };
  return { kind: "total", total: list.length };
}

/**
 * The message selected after the list changed: none in the Drafts folder or in an empty list; the
 * current one while it is listed; else the first listed message that is not a draft, or the first.
 */
export function followSelection(current: string | null, list: readonly MailMessage[], draftsFolder: boolean): string | null {
  if (draftsFolder || list.length === 0) return null;
  if (current !== null && list.some((message) => message.id === current)) return current;
  return (list.find((message) => message.folder !== "drafts") ?? list[0]).id;
}
