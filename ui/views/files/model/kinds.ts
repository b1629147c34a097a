// What kind of item an entry is: drives the filter chips, the icons and the type badges.

import { isPlainTextExt } from "../../../documents/extractDocumentText";
import type { DirEntry } from "../../../platform/files";

export type EntryKind = "folder" | "pdf" | "doc" | "xls" | "img" | "txt" | "file";

/** The kinds a filter chip can select, in chip order. */
export const FILTER_KINDS = ["all", "folder", "pdf", "doc", "xls", "img", "txt"] as const;
export type KindFilter = (typeof FILTER_KINDS)[number];

const DOC_EXTENSIONS: ReadonlySet<string> = new Set(["doc", "docx", "rtf", "odt", "pages"]);
const XLS_EXTENSIONS: ReadonlySet<string> = new Set(["xls", "xlsx", "csv", "ods", "numbers", "tsv"]);
const IMG_EXTENSIONS: ReadonlySet<string> = new Set([
  "png", "jpg", "jpeg", "gif", "webp", "svg", "bmp", "ico", "heic", "heif", "tif", "tiff", "avif",
]);

/** Office formats whose text the preview shows through the document reader. */
export const OFFICE_PREVIEW_EXTENSIONS: ReadonlySet<string> = new Set(["docx", "xlsx", "xls"]);

/** Tested in this order, so csv and tsv are spreadsheets and svg is an image. */
export function kindOf(entry: Pick<DirEntry, "is_dir" | "ext">): EntryKind {
  if (entry.is_dir) return "folder";
  const ext = entry.ext.toLowerCase();
  if (ext === "pdf") return "pdf";
  if (DOC_EXTENSIONS.has(ext)) return "doc";
  if (XLS_EXTENSIONS.has(ext)) return "xls";
  if (IMG_EXTENSIONS.has(ext)) return "img";
  if (isPlainTextExt(ext)) return "txt";
  return "file";
}

/** The type badge: the extension upper-cased, at most 4 characters; none for folders or no extension. */
export function badgeText(entry: Pick<DirEntry, "is_dir" | "ext">): string {
  if (entry.is_dir || entry.ext === "") return "";
  return entry.ext.toUpperCase().slice(0, 4);
}

/** The badge colour follows pdf, doc and xls; everything else shares one colour. */
export function badgeTone(kind: EntryKind): "pdf" | "doc" | "xls" | "other" {
  return kind === "pdf" || kind === "doc" || kind === "xls" ? kind : "other";
}
