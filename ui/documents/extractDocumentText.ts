// One workspace file as bounded plain text for an AI request. Plain-text files are read by the
// host; PDFs, DOCX files and workbooks are fetched as bytes and converted here; everything else
// is refused with a reason the calling view turns into an explanation.

import type { DirEntry } from "../platform/files";
import { isReadFailureText, readFileBytes, readTextFile } from "../platform/files";
import { capText } from "./capText";
import { docxText } from "./docxText";
import { pdfText } from "./pdfText";
import { workbookText } from "./workbookText";

/** Why a file gave no usable text. */
export type DocumentReason = "image" | "empty" | "scan" | "legacy-doc" | "binary" | "error";

export type DocumentKind = "text" | "docx" | "pdf" | "xlsx" | "image" | "binary";

export interface DocumentText {
  /** Trimmed, at most 16,000 characters; empty when `ok` is false. */
  text: string;
  /** The text was cut at 16,000 characters. */
  truncated: boolean;
  /** Usable text was found. */
  ok: boolean;
  /** Only when `ok` is false. */
  reason?: DocumentReason;
  kind: DocumentKind;
}

/** Bytes of a plain-text file handed over by the host. */
export const PLAIN_TEXT_BYTES = 20_000;

/** Extensions read as plain text through the host. */
export const PLAIN_TEXT_EXTENSIONS: ReadonlySet<string> = new Set([
  "txt", "md", "markdown", "log", "json", "jsonc", "csv", "tsv", "yaml", "yml", "xml", "ini", "toml",
  "env", "conf", "cfg", "js", "jsx", "ts", "tsx", "mjs", "cjs", "py", "rs", "go", "java", "c", "cc",
  "cpp", "h", "hpp", "css", "scss", "html", "htm", "sh", "bash", "zsh", "rb", "php", "sql", "svg",
  "gitignore",
]); // prettier-ignore

/** Pictures: nothing can be read from them without a vision model. svg is text, not among them. */
const PICTURE_EXTENSIONS: ReadonlySet<string> = new Set([
  "png", "jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff", "heic", "heif", "avif", "ico",
]); // prettier-ignore

const WORKBOOK_EXTENSIONS: ReadonlySet<string> = new Set(["xlsx", "xls"]);

/** Whether files with this extension (any case, no dot) are read as plain text. */
export function isPlainTextExt(ext: string): boolean {
  return PLAIN_TEXT_EXTENSIONS.has(ext.toLowerCase());
}

/** Whether `extractDocumentText` can give text for files with this extension (any case, no dot). */
export function isReadableExt(ext: string): boolean {
  const lower = ext.toLowerCase();
  return lower === "pdf" || lower === "docx" || WORKBOOK_EXTENSIONS.has(lower) || PLAIN_TEXT_EXTENSIONS.has(lower);
}

function refused(reason: DocumentReason, kind: DocumentKind): DocumentText {
  return { text: "", truncated: false, ok: false, reason, kind };
}

/** Capped text of `kind`, or `emptyReason` when nothing is left after trimming. */
function fromText(raw: string, kind: DocumentKind, emptyReason: DocumentReason): DocumentText {
  const { text, truncated } = capText(raw);
  if (text === "") return refused(emptyReason, kind);
  return { text, truncated, ok: true, kind };
}

async function plainText(path: string): Promise<DocumentText> {
  const raw = await readTextFile(path, PLAIN_TEXT_BYTES);
  // The host's failure sentence is not the file's content; it must not reach the AI as such.
  if (isReadFailureText(raw)) return refused("error", "binary");
  return fromText(raw, "text", "empty");
}

async function convertedText(path: string, ext: string): Promise<DocumentText> {
  if (ext === "docx") return fromText(await docxText(await readFileBytes(path)), "docx", "empty");
  if (ext === "pdf") return fromText(await pdfText(await readFileBytes(path)), "pdf", "scan");
  return fromText(await workbookText(await readFileBytes(path)), "xlsx", "empty");
}

/**
 * The file's text for an AI request, decided by its extension; only `path` and `ext` of the entry
 * are used. Never fails: a failed read, load or parse gives reason "error".
 */
export async function extractDocumentText(entry: Pick<DirEntry, "path" | "ext">): Promise<DocumentText> {
  const ext = entry.ext.toLowerCase();
  if (PICTURE_EXTENSIONS.has(ext)) return refused("image", "image");
  try {
    if (PLAIN_TEXT_EXTENSIONS.has(ext)) return await plainText(entry.path);
    if (ext === "docx" || ext === "pdf" || WORKBOOK_EXTENSIONS.has(ext)) return await convertedText(entry.path, ext);
  } catch {
    return refused("error", "binary");
  }
  if (ext === "doc") return refused("legacy-doc", "binary");
  return refused("binary", "binary");
}
