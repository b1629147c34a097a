// What a question about several selected files sends: the extracted text of each file, cut into
// excerpts and ordered by how many of the question's words each excerpt shares, within one
// budget for the whole request. Paths are relative to the workspace folder: where the user keeps
// the workspace on disk (and the name of their home folder) is none of the service's business.

import { TEXT_CAP } from "../../../../documents/capText";
import type { DocumentReason, DocumentText } from "../../../../documents/extractDocumentText";

/** The most file text one question carries, over all selected files together. */
export const SELECTION_TEXT_BUDGET = 2 * TEXT_CAP;
/** Excerpts are cut at paragraph ends into pieces of about this many characters. */
export const EXCERPT_CHARS = 1_500;
/**
 * A question reads at most this many selected files; the rest are named as not read. With the
 * budget above, the best excerpt of every file read always fits.
 */
export const MAX_SELECTED_FILES = 12;

export interface SelectedText {
  /** Relative to the workspace folder. */
  relPath: string;
  /** The file's text; null for a selected folder, which is named but has no text of its own. */
  document: Pick<DocumentText, "text" | "ok" | "reason"> | null;
}

export interface SelectionRequest {
  context: string;
  /** The files whose text went into the context, in the order they were selected. */
  read: string[];
  /** The files whose text could not be used, with the reason ("limit" beyond MAX_SELECTED_FILES). */
  unread: Array<{ relPath: string; reason: DocumentReason | "limit" }>;
}

/**
 * `path` relative to the workspace folder `root`, with "/" between parts: "." for the root itself,
 * ".." steps for a folder the user went up to. Never the absolute path.
 */
export function relativePath(root: string, path: string): string {
  const parts = (value: string) => value.split("/").filter((part) => part !== "");
  const from = parts(root);
  const to = parts(path);
  let shared = 0;
  while (shared < from.length && shared < to.length && from[shared] === to[shared]) shared++;
  const steps = [...from.slice(shared).map(() => ".."), ...to.slice(shared)];
  return steps.length === 0 ? "." : steps.join("/");
}

/** How a folder is named to the model: its relative path, or "the workspace folder" for the root. */
export function folderLabel(relative: string): string {
  return relative === "." ? "the workspace folder" : relative;
}

// Words that say nothing about which part of a file is meant.
const COMMON_WORDS: ReadonlySet<string> = new Set([
  "a", "an", "and", "are", "about", "all", "any", "be", "can", "do", "does", "file", "files", "for",
  "from", "how", "in", "is", "it", "me", "my", "of", "on", "or", "please", "the", "these", "this",
  "those", "to", "what", "which", "with", "you", "your",
]); // prettier-ignore

/** The distinct lower-case words of `text` (letters and digits of any script), common ones left out. */
export function termsOf(text: string): Set<string> {
  const words = text.normalize("NFC").toLowerCase().match(/[\p{L}\p{N}]+/gu) ?? [];
  return new Set(words.filter((word) => !COMMON_WORDS.has(word)));
}

/** `text` in pieces of at most EXCERPT_CHARS characters, cut after whole lines where possible. */
export function excerptsOf(text: string): string[] {
  const pieces: string[] = [];
  let current = "";
  for (const line of text.split("\n")) {
    let rest = line;
    while (rest.length > EXCERPT_CHARS) {
      if (current !== "") pieces.push(current);
      current = "";
      pieces.push(rest.slice(0, EXCERPT_CHARS));
      rest = rest.slice(EXCERPT_CHARS);
    }
    const joined = current === "" ? rest : `${current}\n${rest}`;
    if (joined.length > EXCERPT_CHARS) {
      pieces.push(current);
      current = rest;
    } else {
      current = joined;
    }
  }
  if (current.trim() !== "") pieces.push(current);
  return pieces.map((piece) => piece.trim()).filter((piece) => piece !== "");
}

interface Excerpt {
  file: number;
  part: number;
  parts: number;
  relPath: string;
  text: string;
  score: number;
}

function overlap(question: ReadonlySet<string>, text: string): number {
  let shared = 0;
  for (const term of termsOf(text)) if (question.has(term)) shared++;
  return shared;
}

/** Higher score first; equal scores keep the selection order and the order inside a file. */
const byRelevance = (a: Excerpt, b: Excerpt) => b.score - a.score || a.file - b.file || a.part - b.part;

const UNREADABLE_NOTE =
  "These files were selected but their text could NOT be read, so their content is NOT available to you — do not guess what they contain: ";

/**
 * The context of a question about the selected entries of `folder` (relative to the workspace):
 * the folder and the whole selection, folders included, then the excerpts of the files, most
 * relevant first, each named by its file. Every readable file is represented by its best excerpt
 * before any file gets a second one; the rest of the budget goes to the most relevant excerpts left.
 */
export function selectionRequest(question: string, folder: string, selected: readonly SelectedText[]): SelectionRequest {
  const terms = termsOf(question);
  const files = selected.flatMap(({ relPath, document }) => (document === null ? [] : [{ relPath, document }]));
  const considered = files.slice(0, MAX_SELECTED_FILES);
  const unread: SelectionRequest["unread"] = [];
  const byFile: Excerpt[][] = [];
  considered.forEach((file, index) => {
    if (!file.document.ok || file.document.text.trim() === "") {
      unread.push({ relPath: file.relPath, reason: file.document.reason ?? "empty" });
      return;
    }
    const pieces = excerptsOf(file.document.text);
    byFile.push(
      pieces
        .map((text, part) => ({ file: index, part, parts: pieces.length, relPath: file.relPath, text, score: overlap(terms, text) }))
        .sort(byRelevance),
    );
  });

  const chosen: Excerpt[] = [];
  let left = SELECTION_TEXT_BUDGET;
  const take = (excerpt: Excerpt) => {
    if (excerpt.text.length > left) return;
    chosen.push(excerpt);
    left -= excerpt.text.length;
  };
  for (const best of byFile.map((excerpts) => excerpts[0]).sort(byRelevance)) if (best) take(best);
  for (const excerpt of byFile.flatMap((excerpts) => excerpts.slice(1)).sort(byRelevance)) take(excerpt);
  chosen.sort(byRelevance);

  const readIndexes = new Set(chosen.map((excerpt) => excerpt.file));
  const read = considered.flatMap((file, index) => (readIndexes.has(index) ? [file.relPath] : []));
  for (const file of files.slice(MAX_SELECTED_FILES)) unread.push({ relPath: file.relPath, reason: "limit" });

  const parts = [`Folder: ${folderLabel(folder)}\nSelected files: ${selected.map((entry) => entry.relPath).join(", ")}`];
  if (chosen.length > 0) {
    parts.push("Excerpts of the selected files, the most relevant to the question first:");
    parts.push(
      chosen
        .map((excerpt) => `File: ${excerpt.relPath} (excerpt ${excerpt.part + 1} of ${excerpt.parts})\n${excerpt.text}`)
        .join("\n\n---\n\n"),
    );
  }
  if (unread.length > 0) parts.push(UNREADABLE_NOTE + unread.map((file) => file.relPath).join(", "));
  return { context: parts.join("\n\n"), read, unread };
}
