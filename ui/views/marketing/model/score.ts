// A local guess at how well a text will engage readers, from its length, hashtags, questions,
// exclamations and a call to action. Only the A/B panel uses it; nothing is sent anywhere.

const IDEAL_WORDS = 60;
const HASHTAG = /#[\p{L}\p{M}\p{N}_]+/gu;
const CALL_TO_ACTION =
  /(?<![\p{L}\p{N}_])(shop|buy|order|visit|come|try|call|book|sign\s+up|get|grab|discover|save|don['’]t\s+miss|limited|today|now)(?![\p{L}\p{N}_])/iu;

export function countWords(text: string): number {
  const trimmed = text.trim();
  return trimmed === "" ? 0 : trimmed.split(/\s+/).length;
}

/** From 2.0 (nothing) to 9.5, one decimal. */
export function engagementScore(text: string): number {
  const trimmed = text.trim();
  if (trimmed === "") return 0;
  const words = countWords(trimmed);
  const hashtags = trimmed.match(HASHTAG)?.length ?? 0;
  const questions = trimmed.split("?").length - 1;
  const exclamations = trimmed.split("!").length - 1;
  const points =
    Math.max(0, 1 - Math.abs(words - IDEAL_WORDS) / 120) * 45 +
    Math.min(hashtags, 6) * 3 +
    Math.min(questions, 2) * 4 +
    Math.min(exclamations, 3) * 3 +
    (CALL_TO_ACTION.test(trimmed) ? 12 : 0);
  return Math.round((2 + (Math.min(points, 100) / 100) * 7.5) * 10) / 10;
}

export interface ScoredVersion {
  letter: "A" | "B" | "C";
  score: number;
  /** Bar width in percent of the track. */
  bar: number;
  winner: boolean;
}

/**
 * The rows of the A/B panel: A, then each variant that has text, in letter order; the first
 * version with the highest score wins. Empty while no variant has text.
 */
export function compareVersions(versions: readonly { letter: "A" | "B" | "C"; text: string }[]): ScoredVersion[] {
  const shown = versions.filter((version) => version.letter === "A" || version.text.trim() !== "");
  if (!shown.some((version) => version.letter !== "A")) return [];
  const scored = shown.map((version) => ({ letter: version.letter, score: engagementScore(version.text) }));
  const best = scored.reduce((top, version, index) => (version.score > scored[top]!.score ? index : top), 0);
  return scored.map((version, index) => ({ ...version, bar: Math.min(100, version.score * 10), winner: index === best }));
}
