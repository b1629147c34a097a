import type { DirEntry } from "../../../platform/files";
import { isImageExt } from "../../../platform/paths";
import { isPlainTextExt } from "../../../documents/extractDocumentText";
import { OFFICE_PREVIEW_EXTENSIONS } from "./kinds";

/** How the preview pane shows a file: the picture, the web view's PDF display, text, or nothing. */
export type PreviewMode = "image" | "pdf" | "text" | "office" | "none";

export function previewMode(entry: Pick<DirEntry, "ext">): PreviewMode {
  const ext = entry.ext.toLowerCase();
  if (isImageExt(ext)) return "image";
  if (ext === "pdf") return "pdf";
  if (isPlainTextExt(ext)) return "text";
  if (OFFICE_PREVIEW_EXTENSIONS.has(ext)) return "office";
  return "none";
}
