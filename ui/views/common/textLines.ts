// Small measures of plain text that list rows and editors show.

/** Words of `text`, separated by white space; 0 when blank. */
export function wordCount(text: string): number {
  const trimmed = text.trim();
  return trimmed === "" ? 0 : trimmed.split(/\s+/).length;
}

/** `text` on one line: white space collapsed, at most `max` characters and "…"; `emptyText` when blank. */
export function oneLine(text: string, max: number, emptyText: string): string {
  const flat = text.replace(/\s+/g, " ").trim();
  if (flat === "") return emptyText;
  return flat.length > max ? `${flat.slice(0, max)}…` : flat;
}
