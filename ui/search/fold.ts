// Text as the search compares it: lower case, without tone or other accent marks, đ as d, so
// "hoa don" meets "Hóa đơn" and "cafe" meets "Café".

const MARKS = /[\u0300-\u036f]/g;
const WORD = /[\p{L}\p{N}]+/gu;

/** The folded form of a whole text (its length may differ from the text's). */
export function fold(text: string): string {
  // Plain ASCII needs no decomposition: most texts go the short way.
  if (/^[\x20-\x7e\t\n\r]*$/.test(text)) return text.toLowerCase();
  return text.normalize("NFD").replace(MARKS, "").replace(/[đĐ]/g, "d").toLowerCase();
}

/** The words of a folded text, in order, repeats kept. */
export function words(folded: string): string[] {
  return folded.match(WORD) ?? [];
}

/** The distinct words of a text, folded. */
export function foldedWords(text: string): string[] {
  return [...new Set(words(fold(text)))];
}

const PATTERN_SYNTAX = /[\\^$.*+?()[\]{}|/]/g;

/**
 * Whether a text contains `needle`, case aside (tone marks count). An empty needle is in every
 * text. The needle becomes one case-blind expression: over a long list that is several times
 * quicker than lower-casing each text.
 */
export function containsIgnoringCase(needle: string): (text: string) => boolean {
  const pattern = new RegExp(needle.replace(PATTERN_SYNTAX, "\\$&"), "iu");
  return (text) => pattern.test(text);
}

const charCache = new Map<string, string>();

function foldChar(char: string): string {
  const known = charCache.get(char);
  if (known !== undefined) return known;
  const folded = fold(char);
  charCache.set(char, folded);
  return folded;
}

/** A folded text with, for each of its characters, the offset in the original text it came from. */
export interface MappedFold {
  folded: string;
  /** `from[i]` is where folded character i starts in the original; one extra entry for the end. */
  from: number[];
}

/** Folds character by character, keeping where each folded character came from (for highlights). */
export function foldMapped(text: string): MappedFold {
  let folded = "";
  const from: number[] = [];
  let at = 0;
  for (const char of text) {
    const piece = char.charCodeAt(0) < 128 && char.length === 1 ? char.toLowerCase() : foldChar(char);
    for (let i = 0; i < piece.length; i++) from.push(at);
    folded += piece;
    at += char.length;
  }
  from.push(at);
  return { folded, from };
}
