// The AI requests of the mailbox: summaries, replies in a tone, the composer's writer, and the
// summary cache kept between runs.

import type { MailMessage } from "./types";

export const TONES = ["formal", "friendly", "concise"] as const;
export type Tone = (typeof TONES)[number];

const TONE_NAMES: Readonly<Record<Tone, string>> = { formal: "Formal", friendly: "Friendly", concise: "Concise" };

export function nextTone(tone: Tone): Tone {
  return TONES[(TONES.indexOf(tone) + 1) % TONES.length];
}

/** The text a summary or a reply is asked about. */
export function messageContext(message: MailMessage): string {
  return `Subject: ${message.subj}\nFrom: ${message.from}\nBody:\n${message.body ?? message.snip}`;
}

export const SUMMARY_QUESTION = "Summarize the email below in 3–5 short bullet points in English, highlighting any action items.";

export function replyQuestion(tone: Tone): string {
  return (
    `Write a reply to the email below in English, in a ${TONE_NAMES[tone].toLowerCase()} tone. ` +
    "Return only the reply body (no explanation), and do not add a closing signature or sign-off — it will be appended automatically."
  );
}

export const WRITE_QUESTION =
  "Write a complete, polite, and coherent email in English per the request. Return only the message body (no explanation), and do not add a closing signature or sign-off — it will be appended automatically.";

export function writeContext(request: string, to: string, subj: string): string {
  const lines = [`Request: ${request.trim() === "" ? "write a polite email" : request.trim()}`];
  if (to.trim() !== "") lines.push(`To: ${to}`);
  if (subj.trim() !== "") lines.push(`Subject: ${subj}`);
  return lines.join("\n");
}

/** The name a quick reply greets: the sender cut at "·", "," or "|", its first word, or `nobody` ("there"). */
export function greetingName(sender: string, nobody = "there"): string {
  const head = sender.split(/[·,|]/)[0].trim();
  const first = head.split(/\s+/)[0] ?? "";
  return first === "" ? nobody : first;
}

export interface SummaryEntry {
  text: string;
  busy: boolean;
  error: boolean;
  cost?: string;
}

export const SUMMARY_CACHE_LIMIT = 50;

/** What is written of the summaries: finished, successful ones with text, the last 50 in insertion order. */
export function summariesToStore(entries: ReadonlyMap<string, SummaryEntry>): Record<string, SummaryEntry> {
  const kept = [...entries].filter(([, entry]) => !entry.busy && !entry.error && entry.text !== "");
  const out: Record<string, SummaryEntry> = {};
  for (const [id, entry] of kept.slice(-SUMMARY_CACHE_LIMIT)) out[id] = { text: entry.text, busy: false, cost: entry.cost, error: false };
  return out;
}

/** The stored summaries that have text. */
export function summariesFromStore(stored: unknown): Map<string, SummaryEntry> {
  const entries = new Map<string, SummaryEntry>();
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return entries;
  for (const [id, value] of Object.entries(stored as Record<string, unknown>)) {
    if (typeof value !== "object" || value === null) continue;
    const { text, cost } = value as Record<string, unknown>;
    if (typeof text !== "string" || text === "") continue;
    entries.set(id, { text, busy: false, error: false, cost: typeof cost === "string" ? cost : undefined });
  }
  return entries;
}
