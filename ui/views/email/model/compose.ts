// Building drafts, sent messages, forwards and replies, and the signature every sent body gets.

import { newId } from "../../../data/ids";
import type { Attachment, MailMessage } from "./types";

export interface ComposerContent {
  to: string;
  subj: string;
  body: string;
  attachments: Attachment[];
}

export const EMPTY_COMPOSER: ComposerContent = { to: "", subj: "", body: "", attachments: [] };

export function hasContent(content: ComposerContent): boolean {
  return content.to.trim() !== "" || content.subj.trim() !== "" || content.body.trim() !== "" || content.attachments.length > 0;
}

/** The stored composer as a composer: anything unreadable is empty. */
export function parseComposer(stored: unknown): ComposerContent {
  if (typeof stored !== "object" || stored === null) return EMPTY_COMPOSER;
  const value = stored as Record<string, unknown>;
  const text = (field: unknown) => (typeof field === "string" ? field : "");
  return { to: text(value.to), subj: text(value.subj), body: text(value.body), attachments: parseAttachments(value.attachments) };
}

export function parseAttachments(stored: unknown): Attachment[] {
  if (!Array.isArray(stored)) return [];
  const files: Attachment[] = [];
  for (const item of stored) {
    if (typeof item !== "object" || item === null) continue;
    const { name, path, size } = item as Record<string, unknown>;
    if (typeof name !== "string" || typeof path !== "string" || path === "") continue;
    files.push(typeof size === "number" && Number.isFinite(size) ? { name, path, size } : { name, path });
  }
  return files;
}

/**
 * With a blank signature, or a text that already holds the trimmed signature, the text stays as it
 * is; otherwise trailing white space goes and two line feeds and the signature follow.
 */
export function withSignature(text: string, signature: string): string {
  const sig = signature.trim();
  if (sig === "" || text.includes(sig)) return text;
  return `${text.replace(/\s+$/, "")}\n\n${sig}`;
}

/** The first non-blank line, trimmed and cut to 120 characters; "" when there is none. */
export function previewOf(body: string): string {
  const line = body.split("\n").find((candidate) => candidate.trim() !== "");
  return line === undefined ? "" : line.trim().slice(0, 120);
}

/** Two-digit hour and minute, en-US with AM/PM ("09:05 AM"). */
export function clockTime(now: Date): string {
  return now.toLocaleTimeString("en-US", { hour: "2-digit", minute: "2-digit" });
}

/** The last path segment, split on "/" or "\\". */
export function fileNameOf(path: string): string {
  const parts = path.split(/[/\\]/).filter((part) => part !== "");
  return parts.at(-1) ?? path;
}

/** Adds each chosen path not yet attached. */
export function addAttachments(current: readonly Attachment[], paths: readonly string[]): Attachment[] {
  const next = [...current];
  for (const path of paths) if (!next.some((file) => file.path === path)) next.push({ name: fileNameOf(path), path });
  return next;
}

function withFiles(message: MailMessage, files: readonly Attachment[]): MailMessage {
  return files.length > 0 ? { ...message, attachments: [...files] } : message;
}

/** The draft record of the composer's content; `linkedId` keeps the draft it was opened from. */
export function draftRecord(content: ComposerContent, fromAddress: string, linkedId: string | null, now: Date): MailMessage {
  const to = content.to.trim();
  const time = clockTime(now);
  return withFiles(
    {
      id: linkedId ?? newId("m"),
      folder: "drafts",
      local: true,
      from: to === "" ? "Draft" : `Draft · ${to}`,
      addr: to === "" ? fromAddress : to,
      subj: content.subj.trim() === "" ? "(no subject)" : content.subj,
      snip: previewOf(content.body) || "(no content yet)",
      body: content.body,
      read: true,
      avatar: "N",
      time: "Draft",
      when: ["Draft", time],
      lbl: { cls: "local", text: "Draft" },
    },
    content.attachments,
  );
}

/** A message filed in Sent; nothing leaves the machine. */
export function sentRecord(to: string, subj: string, body: string, files: readonly Attachment[], now: Date): MailMessage {
  const time = clockTime(now);
  return withFiles(
    {
      id: newId("m"),
      folder: "sent",
      local: true,
      from: "Me",
      addr: to,
      subj: subj.trim() === "" ? "(no subject)" : subj,
      snip: previewOf(body) || "(no content)",
      body,
      read: true,
      avatar: "T",
      time,
      when: ["Today", time],
      lbl: { cls: "local", text: "Local" },
    },
    files,
  );
}

/** Why the composer's content cannot be sent yet, or null when it can. */
export function sendProblem(content: ComposerContent): "recipient" | null {
  return content.to.trim() === "" ? "recipient" : null;
}

/** The sent record of the composer's content, with the signature applied to the body. */
export function sentFromComposer(content: ComposerContent, signature: string, now: Date): MailMessage {
  return sentRecord(content.to.trim(), content.subj, withSignature(content.body, signature), content.attachments, now);
}

/** The composer opened on a draft: the active account's own address is not a recipient. */
export function composerFromDraft(draft: MailMessage, fromAddress: string): ComposerContent {
  return {
    to: fromAddress !== "" && draft.addr.trim().toLowerCase() === fromAddress.trim().toLowerCase() ? "" : draft.addr,
    subj: draft.subj === "(no subject)" ? "" : draft.subj,
    body: draft.body ?? "",
    attachments: [...(draft.attachments ?? [])],
  };
}

export function forwardOf(message: MailMessage): ComposerContent {
  const subj = message.subj.startsWith("Fwd:") ? message.subj : `Fwd: ${message.subj}`;
  const body = ["", "", "----- Forwarded message -----", `From: ${message.from} <${message.addr}>`, `Subject: ${message.subj}`, "", message.body ?? message.snip].join("\n");
  return { to: "", subj, body, attachments: [...(message.attachments ?? [])] };
}

export function replySubject(subj: string): string {
  return subj.startsWith("Re:") ? subj : `Re: ${subj}`;
}
