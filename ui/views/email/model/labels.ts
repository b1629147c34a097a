// Label changes and what they do to the messages carrying the label.

import { newId } from "../../../data/ids";
import { carriesLabel } from "./mailbox";
import { LABEL_COLORS } from "./samples";
import type { Label, LabelRef, MailMessage } from "./types";

/** A new label starts with the colour at (number of labels mod 5). */
export function nextLabelColor(labels: readonly Label[]): string {
  return LABEL_COLORS[labels.length % LABEL_COLORS.length];
}

/** The label's reference as a message carries it. */
export function refOf(label: Label): LabelRef {
  return label.cls === undefined ? { id: label.id, text: label.text, color: label.color } : { id: label.id, cls: label.cls, text: label.text, color: label.color };
}

export function makeLabel(text: string, color: string): Label {
  return { id: newId("lb"), text: text.trim(), color };
}

/**
 * Renames (and recolours) a label: every message carrying it, by id or by the old text, now
 * refers to it by id with the new text and colour.
 */
export function renameLabel(
  labels: readonly Label[],
  messages: readonly MailMessage[],
  id: string,
  text: string,
  color: string,
): { labels: Label[]; messages: MailMessage[] } {
  const old = labels.find((label) => label.id === id);
  if (old === undefined) return { labels: [...labels], messages: [...messages] };
  const renamed: Label = { ...old, text: text.trim(), color };
  return {
    labels: labels.map((label) => (label.id === id ? renamed : label)),
    messages: messages.map((message) => (carriesLabel(message, old) ? { ...message, lbl: refOf(renamed) } : message)),
  };
}

/** Removes a label and clears it from every message carrying it. */
export function deleteLabel(
  labels: readonly Label[],
  messages: readonly MailMessage[],
  id: string,
): { labels: Label[]; messages: MailMessage[] } {
  const old = labels.find((label) => label.id === id);
  if (old === undefined) return { labels: [...labels], messages: [...messages] };
  return {
    labels: labels.filter((label) => label.id !== id),
    messages: messages.map((message) => {
      if (!carriesLabel(message, old)) return message;
      const rest = { ...message };
      delete rest.lbl;
      return rest;
    }),
  };
}
