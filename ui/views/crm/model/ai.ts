// What the four assistant actions send, and how the lead score is read from an answer.

import { estimateTokens } from "../../../cloud/tokenCounts";
import type { AiField, Contact } from "./types";
import { stageLabel } from "./types";

export type ActionId = "summary" | "draft" | "score" | "next";
export const ACTION_IDS: readonly ActionId[] = ["summary", "draft", "score", "next"];

export const SYSTEM_PROMPT = "You are a CRM assistant. Answer in English, concise and practical.";

export const QUESTIONS: Readonly<Record<ActionId, string>> = {
  summary: "Summarize the interaction history in 3 bullets.",
  draft: "Draft a short follow-up email to this contact.",
  score: "Score this customer's potential (0-100) and briefly explain 2-3 reasons why.",
  next: "Suggest one specific next action + the reason, briefly.",
};

export const STORED_FIELD: Readonly<Record<ActionId, AiField>> = {
  summary: "aiSummary",
  draft: "aiDraft",
  score: "aiScore",
  next: "aiNext",
};

/** The contact as the assistant reads it: one labelled line per field that has a value, then the timeline. */
export function contactContext(contact: Contact): string {
  const lines = [`Name: ${contact.name}`, `Company: ${contact.co === "" ? "—" : contact.co}`];
  const optional = (label: string, value: string | undefined) => {
    if (value !== undefined && value !== "") lines.push(`${label}: ${value}`);
  };
  optional("Title", contact.title);
  lines.push(`Deal stage: ${stageLabel(contact.deal)}`);
  optional("Lead source", contact.source);
  optional("Account owner", contact.assignee);
  optional("Region", contact.location);
  optional("Tags", contact.tags.join(", "));
  optional("Customer since", contact.createdAt);
  optional("Note", contact.note);
  if (contact.timeline.length === 0) lines.push("Interaction timeline: (none)");
  else {
    lines.push("Interaction timeline (newest → oldest):");
    for (const entry of contact.timeline) lines.push(`- [${entry.date}] ${entry.title}: ${entry.text}`);
  }
  return lines.join("\n");
}

/** What an action is expected to cost before it runs. */
export function estimateAction(action: ActionId, context: string): number {
  return estimateTokens({ inputChars: QUESTIONS[action].length, contextChars: context.length });
}

/**
 * The score in an answer: the first run of one to three digits (longer runs split into threes
 * from the left) whose value is 0 to 100. "Score: 2026 … 55" reads 202 (too high), then 6.
 */
export function leadScore(answer: string): number | null {
  for (const run of answer.match(/\d+/g) ?? []) {
    for (let at = 0; at < run.length; at += 3) {
      const value = Number(run.slice(at, at + 3));
      if (value <= 100) return value;
    }
  }
  return null;
}

export type Badge = "hot" | "warm" | "cold";

export function badgeOf(score: number): Badge {
  return score >= 70 ? "hot" : score >= 40 ? "warm" : "cold";
}
