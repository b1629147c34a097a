// The small Markdown subset AI answers are shown in, in every view: paragraphs, bold headings,
// bullet and numbered lists, fenced code, and inside text bold, `code` and document reference
// chips. Everything else, links and markup included, stays literal text; the result is data for
// React to render, never HTML.

export type AnswerBlock =
  | { kind: "paragraph"; text: string }
  | { kind: "heading"; text: string }
  | { kind: "list"; ordered: boolean; start: number; items: string[] }
  | { kind: "code"; lines: string[] };

type ListBlock = Extract<AnswerBlock, { kind: "list" }>;

const FENCE = "```";
const BULLET = /^\s*[-*]\s+(\S.*)$/;
const NUMBERED = /^\s*(\d+)\.\s+(\S.*)$/;
const HEADING = /^\s*#{1,6}\s+(\S.*)$/;

export function answerBlocks(text: string): AnswerBlock[] {
  const blocks: AnswerBlock[] = [];
  // Assigned inside closeList too, so the declared type must not narrow to null.
  let list = null as ListBlock | null;
  let code: string[] | null = null;

  const closeList = () => {
    if (list) blocks.push(list);
    list = null;
  };

  for (const line of text.split(/\r?\n/)) {
    if (code !== null) {
      if (line.trimStart().startsWith(FENCE)) {
        blocks.push({ kind: "code", lines: code });
        code = null;
      } else {
        code.push(line);
      }
      continue;
    }
    if (line.trimStart().startsWith(FENCE)) {
      closeList();
      code = [];
      continue;
    }
    const bullet = BULLET.exec(line);
    const numbered = bullet ? null : NUMBERED.exec(line);
    if (bullet || numbered) {
      const ordered = numbered !== null;
      const item = bullet ? (bullet[1] ?? "") : (numbered?.[2] ?? "");
      if (list && list.ordered === ordered) {
        list.items.push(item);
      } else {
        closeList();
        list = { kind: "list", ordered, start: ordered ? Number(numbered?.[1] ?? 1) : 1, items: [item] };
      }
      continue;
    }
    closeList();
    if (line.trim() === "") continue;
    const heading = HEADING.exec(line);
    if (heading) blocks.push({ kind: "heading", text: heading[1] ?? "" });
    else blocks.push({ kind: "paragraph", text: line.trimEnd() });
  }
  closeList();
  // An unterminated fence shows the rest of the answer as code.
  if (code !== null) blocks.push({ kind: "code", lines: code });
  return blocks;
}

export type InlinePiece =
  | { kind: "text"; text: string }
  | { kind: "code"; text: string }
  | { kind: "ref"; name: string }
  | { kind: "bold"; pieces: InlinePiece[] };

// Leftmost first; at one position code wins over bold so `**x**` stays code.
const INLINE = /`([^`\n]+)`|\[\[ref:([^\]]*)\]\]|\*\*(.+?)\*\*/g;

export function inlinePieces(text: string, allowBold = true): InlinePiece[] {
  const pieces: InlinePiece[] = [];
  let at = 0;
  for (const match of text.matchAll(INLINE)) {
    const [whole, code, ref, bold] = match;
    if (bold !== undefined && !allowBold) continue;
    const index = match.index;
    if (index > at) pieces.push({ kind: "text", text: text.slice(at, index) });
    if (code !== undefined) pieces.push({ kind: "code", text: code });
    else if (ref !== undefined) pieces.push({ kind: "ref", name: ref });
    else pieces.push({ kind: "bold", pieces: inlinePieces(bold ?? "", false) });
    at = index + whole.length;
  }
  if (at < text.length) pieces.push({ kind: "text", text: text.slice(at) });
  return pieces;
}
