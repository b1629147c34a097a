// Document excerpts inside a request's context, and masking of personal details in them.
//
// Views put workspace documents into the context as blocks that open with a "File: " line (then,
// optionally, "Path:", "Size:", "Modified:" lines, a blank line and a "Content…:" line) and are
// separated by a blank line or "---". The client finds them there, so a view needs no code of its
// own for the preview, the masking or the request log.

/** A stretch of the context: plain text, or the body of one document excerpt. */
export type ContextPart = { kind: "text"; text: string } | { kind: "excerpt"; source: string; text: string };

/** Where a block header may start: the very beginning, or after a blank line. */
const HEADER = /(?:^|\n\n)File: ([^\n]*)/g;
const DETAIL_LINE = /^(Path|Size|Modified|Type|Pages): [^\n]*$/;
const CONTENT_LINE = /^Content\b[^\n]*:$/;
/** A note after the last block naming files that had no text. */
const NOTE_START = /\n\nThese files were [^\n]*could NOT be read/;
const SEPARATOR = "\n\n---";

/** The file named by a header line, without an "(excerpt 1 of 3)" after it. */
function nameOf(line: string): string {
  return line.replace(/\s+\(excerpt \d+ of \d+\)$/, "").trim();
}

/** Where the body of a block whose header line ends at `from` starts, and its source path. */
function bodyStart(context: string, from: number, name: string): { start: number; source: string } {
  let source = name;
  let at = from;
  const lineAt = (index: number): string => {
    const end = context.indexOf("\n", index);
    return context.slice(index, end === -1 ? context.length : end);
  };
  // `at` sits on the line break that ends the header line.
  while (at < context.length && context[at] === "\n") {
    const line = lineAt(at + 1);
    if (DETAIL_LINE.test(line)) {
      if (line.startsWith("Path: ")) source = line.slice("Path: ".length).trim() || name;
      at += 1 + line.length;
      continue;
    }
    if (line === "" && CONTENT_LINE.test(lineAt(at + 2))) {
      at += 1;
      continue;
    }
    if (CONTENT_LINE.test(line)) return { start: Math.min(context.length, at + 1 + line.length + 1), source };
    break;
  }
  return { start: Math.min(context.length, at + 1), source };
}

/**
 * The context cut into text and excerpt bodies; joining every part's text gives the context back
 * exactly. A context without "File: " blocks is one text part.
 */
export function splitContext(context: string): ContextPart[] {
  const headers: Array<{ at: number; lineEnd: number; name: string }> = [];
  for (const match of context.matchAll(HEADER)) {
    const at = match.index + (match[0].startsWith("\n") ? 2 : 0);
    headers.push({ at, lineEnd: at + "File: ".length + match[1].length, name: nameOf(match[1]) });
  }
  const parts: ContextPart[] = [];
  const pushText = (text: string) => {
    if (text === "") return;
    const last = parts.at(-1);
    if (last?.kind === "text") last.text += text;
    else parts.push({ kind: "text", text });
  };
  let done = 0;
  headers.forEach((header, index) => {
    const { start, source } = bodyStart(context, header.lineEnd, header.name);
    let end = index + 1 < headers.length ? headers[index + 1].at - 2 : context.length;
    if (index + 1 === headers.length) {
      const note = NOTE_START.exec(context.slice(start));
      if (note !== null) end = start + note.index;
    }
    if (end < start) end = start;
    if (context.slice(start, end).endsWith(SEPARATOR)) end -= SEPARATOR.length;
    pushText(context.slice(done, start));
    if (end > start) parts.push({ kind: "excerpt", source, text: context.slice(start, end) });
    done = end;
  });
  pushText(context.slice(done));
  return parts;
}

export function joinParts(parts: readonly ContextPart[]): string {
  return parts.map((part) => part.text).join("");
}

/** The words that stand in a masked detail's place; the model reads them, so they are English. */
export const MASKS = {
  email: "[email hidden]",
  phone: "[phone hidden]",
  taxCode: "[tax code hidden]",
} as const;

const EMAIL = /[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,}/g;
/** A tax code named as one ("MST", "mã số thuế", "tax code"), or with a branch suffix. */
const LABELLED_TAX_CODE = /((?:\bMST|\bmã số thuế|\bma so thue|\btax (?:code|id)|\bTIN)\b[\s:.#-]*)(\d{10}(?:-\d{3})?|\d{12})(?!\d)/giu;
const BRANCH_TAX_CODE = /(?<![\d+])\d{10}-\d{3}(?!\d)/g;
/** Vietnamese numbers: +84 or 0 then 9–10 digits, spaces, dots or dashes between; "(028) 3823 4567". */
const PHONE = /(?<![\w+])(?:(?:\+|00)84[\s.-]?\d(?:[\s.-]?\d){8,9}|0\d(?:[\s.-]?\d){8,9}|\(0\d{2,3}\)[\s.-]?\d{3,4}[\s.-]?\d{3,4})(?![\d])/g;

/** Where masks stand in masked text, to mark them. */
export const MASK_PATTERN = /\[(?:email|phone|tax code) hidden\]/g;

/** The text with e-mail addresses, phone numbers and tax codes replaced; and how many were. */
export function maskText(text: string): { text: string; masked: number } {
  let masked = 0;
  const count = (replacement: string) => () => {
    masked += 1;
    return replacement;
  };
  let out = text.replace(EMAIL, count(MASKS.email));
  out = out.replace(LABELLED_TAX_CODE, (_match, label: string) => {
    masked += 1;
    return label + MASKS.taxCode;
  });
  out = out.replace(BRANCH_TAX_CODE, count(MASKS.taxCode));
  out = out.replace(PHONE, count(MASKS.phone));
  return { text: out, masked };
}

/** Masks the excerpt bodies of a context; the text around them is the view's own and left as it is. */
export function maskExcerpts(parts: readonly ContextPart[]): { parts: ContextPart[]; masked: number } {
  let masked = 0;
  const out = parts.map((part) => {
    if (part.kind !== "excerpt") return part;
    const result = maskText(part.text);
    masked += result.masked;
    return { ...part, text: result.text };
  });
  return { parts: out, masked };
}
