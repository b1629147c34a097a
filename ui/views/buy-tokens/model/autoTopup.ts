// The auto top-up preference as it is stored, and the rules of its threshold field.

import type { TopUpPack } from "./catalog";
import { TOP_UP_PACKS } from "./catalog";

export const AUTO_TOPUP_SETTING = "buytoken.autoTopup";

export interface AutoTopupPreference {
  on: boolean;
  threshold: number;
  pack: TopUpPack;
}

export const DEFAULT_AUTO_TOPUP: AutoTopupPreference = { on: false, threshold: 50_000, pack: "500.000 tokens" };

function isTopUpPack(value: unknown): value is TopUpPack {
  return typeof value === "string" && (TOP_UP_PACKS as readonly string[]).includes(value);
}

/** Whatever is stored, made whole: a threshold that is not a finite number and a missing pack take their defaults. */
export function parseAutoTopup(stored: unknown): AutoTopupPreference {
  const record = typeof stored === "object" && stored !== null ? (stored as Record<string, unknown>) : {};
  const threshold = typeof record.threshold === "number" && Number.isFinite(record.threshold) ? record.threshold : DEFAULT_AUTO_TOPUP.threshold;
  return {
    on: record.on === true,
    threshold,
    pack: isTopUpPack(record.pack) ? record.pack : DEFAULT_AUTO_TOPUP.pack,
  };
}

/**
 * A threshold typed in the field: a whole number of at least 0, or null for anything else (blank
 * included). The view groups amounts with full stops, so "50.000" is fifty thousand, never fifty.
 */
export function parseThreshold(text: string): number | null {
  const typed = text.trim();
  const digits = /^\d+$/.test(typed) ? typed : /^\d{1,3}(\.\d{3})+$/.test(typed) ? typed.replaceAll(".", "") : null;
  if (digits === null) return null;
  // Beyond 2^53 a number no longer holds every whole value: the stored line would not be the one typed.
  const value = Number(digits);
  return Number.isSafeInteger(value) ? value : null;
}

export interface ThresholdField {
  /** What the field shows. */
  text: string;
  /** The threshold after this step. */
  threshold: number;
}

/** Typing keeps the text as typed; a valid text becomes the threshold at once. */
export function typeThreshold(text: string, threshold: number): ThresholdField {
  return { text, threshold: parseThreshold(text) ?? threshold };
}

/** Leaving the field shows a valid text normalised and puts the current threshold back over an invalid one. */
export function leaveThreshold(text: string, threshold: number): ThresholdField {
  const typed = parseThreshold(text);
  const kept = typed ?? threshold;
  return { text: String(kept), threshold: kept };
}

/** The arrow keys move the threshold by 1.000 tokens, never below 0. */
export const THRESHOLD_STEP = 1_000;

export function stepThreshold(threshold: number, direction: 1 | -1): number {
  return Math.max(0, threshold + direction * THRESHOLD_STEP);
}
