/** The most characters of one document's text that go into an AI request. */
export const TEXT_CAP = 16_000;

export interface CappedText {
  text: string;
  truncated: boolean;
}

/**
 * The trimmed text, cut to its first `TEXT_CAP` characters when longer. A cut never splits a
 * surrogate pair: the lone half would reach the AI service as a broken character.
 */
export function capText(raw: string): CappedText {
  const text = raw.trim();
  if (text.length <= TEXT_CAP) return { text, truncated: false };
  const lastKept = text.charCodeAt(TEXT_CAP - 1);
  const splitsPair = lastKept >= 0xd800 && lastKept <= 0xdbff;
  return { text: text.slice(0, splitsPair ? TEXT_CAP - 1 : TEXT_CAP), truncated: true };
}
