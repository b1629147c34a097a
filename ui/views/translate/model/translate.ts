// The languages, the request and the history rules of the Translate view.

import type { AiRequest } from "../../../cloud/askAi";
import { oneLine } from "../../common/textLines";

export const HISTORY_KEY = "translate.history";
export const DRAFT_KEY = "translate.draft";
export const SOURCE_LANG_KEY = "translate.sourceLang";
export const TARGET_LANG_KEY = "translate.targetLang";

/** Target languages in menu order; the names are also what the request says. */
export const TARGET_LANGUAGES = [
  "English",
  "Vietnamese",
  "Chinese (Simplified)",
  "Japanese",
  "Korean",
  "French",
  "Spanish",
  "German",
  "Italian",
  "Portuguese",
  "Russian",
  "Thai",
  "Arabic",
  "Hindi",
] as const;

export type TargetLanguage = (typeof TARGET_LANGUAGES)[number];

/** The source left to the model. */
export const AUTO_DETECT = "Auto-detect";
export type SourceLanguage = TargetLanguage | typeof AUTO_DETECT;
export const SOURCE_LANGUAGES: readonly SourceLanguage[] = [AUTO_DETECT, ...TARGET_LANGUAGES];

export const DEFAULT_SOURCE: SourceLanguage = AUTO_DETECT;
export const DEFAULT_TARGET: TargetLanguage = "English";

export function isTargetLanguage(value: unknown): value is TargetLanguage {
  return typeof value === "string" && (TARGET_LANGUAGES as readonly string[]).includes(value);
}

export function isSourceLanguage(value: unknown): value is SourceLanguage {
  return value === AUTO_DETECT || isTargetLanguage(value);
}

/** Characters of the text kept in a history entry. */
export const HISTORY_INPUT_LIMIT = 2000;
/** Characters of the source text kept as the draft. */
export const DRAFT_LIMIT = 4000;

export const TRANSLATE_SYSTEM_PROMPT = "You are a professional translator. Output only the translation.";

/** What is sent for `text` (trimmed, whole) from `source` into `target`; no answer-language rule. */
export function translationRequest(text: string, source: SourceLanguage, target: TargetLanguage): AiRequest {
  const from = source === AUTO_DETECT ? "" : ` from ${source}`;
  return {
    question: `Translate the text below${from} into ${target}. Return only the translation, no notes.`,
    context: text.trim(),
    system: TRANSLATE_SYSTEM_PROMPT,
    noLangRule: true,
  };
}

export interface Translation {
  id: string;
  source: SourceLanguage;
  target: TargetLanguage;
  /** The translated text, trimmed, at most its first 2,000 characters. */
  input: string;
  output: string;
  tokens: number;
  createdAt: number;
}

/** The history entry of a finished translation of `text`. */
export function historyEntry(
  id: string,
  text: string,
  source: SourceLanguage,
  target: TargetLanguage,
  output: string,
  tokens: number,
  createdAt: number,
): Translation {
  return { id, source, target, input: text.trim().slice(0, HISTORY_INPUT_LIMIT), output, tokens, createdAt };
}

/** A stored history entry as this view reads it; null when it cannot be one. */
export function parseTranslation(stored: Record<string, unknown>): Translation | null {
  const { id, source, target, input, output, tokens, createdAt } = stored;
  if (typeof id !== "string" || !isSourceLanguage(source) || !isTargetLanguage(target)) return null;
  return {
    id,
    source,
    target,
    input: typeof input === "string" ? input : "",
    output: typeof output === "string" ? output : "",
    tokens: typeof tokens === "number" && Number.isFinite(tokens) ? tokens : 0,
    createdAt: typeof createdAt === "number" && Number.isFinite(createdAt) ? createdAt : 0,
  };
}

/** The draft as stored: the source text cut to 4,000 characters. */
export function draftToStore(text: string): string {
  return text.slice(0, DRAFT_LIMIT);
}

export const HISTORY_SHORT_LENGTH = 72;

/** A history row's line of text: white space collapsed, at most 72 characters and "…"; `emptyText` when blank. */
export function shortLine(text: string, emptyText: string): string {
  return oneLine(text, HISTORY_SHORT_LENGTH, emptyText);
}

export interface LanguagePair {
  source: SourceLanguage;
  target: TargetLanguage;
}

/** Swap is possible only with a named source. */
export function canSwap(source: SourceLanguage): boolean {
  return source !== AUTO_DETECT;
}

/** The languages exchanged; null while the source is left to the model. */
export function swapped({ source, target }: LanguagePair): LanguagePair | null {
  if (source === AUTO_DETECT) return null;
  return { source: target, target: source };
}
