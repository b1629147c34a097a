// Small measures of plain text that list rows and editors show. A note can be 100 KB and these run
// on every keystroke in it: they count in place and read only as much of the text as they show.

/** White space as `\s` and `trim()` see it. */
function isSpace(code: number): boolean {
  if (code > 32 && code < 0xa0) return false;
  return (
    code === 32 ||
    (code >= 9 && code <= 13) ||
    code === 0xa0 ||
    code === 0x1680 ||
    (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 ||
    code === 0x2029 ||
    code === 0x202f ||
    code === 0x205f ||
    code === 0x3000 ||
    code === 0xfeff
  );
}

/** Words of `text`, separated by white space; 0 when blank. */
export function wordCount(text: string): number {
  let words = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i++) {
    const space = isSpace(text.charCodeAt(i));
    if (!space && !inWord) words++;
    inWord = !space;
  }
  return words;
}

/** `text` on one line: white space collapsed, at most `max` characters and "…"; `emptyText` when blank. */
export function oneLine(text: string, max: number, emptyText: string): string {
  // The line of a longer start is the start of the whole text's line, so a start that already
  // gives more than `max` characters decides; it grows only past long runs of white space.
  for (let length = 2 * max + 64; ; length *= 4) {
    const whole = length >= text.length;
    const flat = (whole ? text : text.slice(0, length)).replace(/\s+/g, " ").trim();
    if (flat.length > max) return `${flat.slice(0, max)}…`;
    if (whole) return flat === "" ? emptyText : flat;
  }
}
