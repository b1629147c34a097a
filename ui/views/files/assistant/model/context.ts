// The context text that travels with a question. Labels are English whatever the interface
// language: they are read by the model, not by the user.

import type { DocumentText } from "../../../../documents/extractDocumentText";
import type { DirEntry } from "../../../../platform/files";
import { formatSize } from "../../../../platform/format";
import type { FilesTextKey } from "../../dictionary";
import { formatModified } from "../../model/display";
import { folderLabel, relativePath } from "./selection";

/** `root` is the workspace folder: the path sent is relative to it. */
export function fileHeader(entry: DirEntry, root: string): string {
  return [
    `File: ${entry.name}`,
    `Path: ${relativePath(root, entry.path)}`,
    `Size: ${formatSize(entry.size)}`,
    `Modified: ${formatModified(entry.modified)}`,
  ].join("\n");
}

export function fileContext(entry: DirEntry, root: string, document: Pick<DocumentText, "text" | "truncated">): string {
  const label = document.truncated ? "Content (excerpt — file is longer):" : "Content:";
  return `${fileHeader(entry, root)}\n\n${label}\n${document.text}`;
}

/** A question with nothing selected names the current folder, relative to the workspace. */
export function folderContext(root: string, folder: string): string {
  return `Current folder: ${folderLabel(relativePath(root, folder))}`;
}

const LOCAL_ANSWERS: Readonly<Record<string, FilesTextKey>> = {
  image: "files.ai.needVision",
  "legacy-doc": "files.ai.legacyDoc",
  scan: "files.ai.needOcr",
  empty: "files.ai.emptyDoc",
  error: "files.ai.readErr",
  binary: "files.ai.binaryDoc",
};

/** The answer given on the spot, without asking the service, for a file with no usable text. */
export function localAnswerKey(reason: string | undefined): FilesTextKey {
  return LOCAL_ANSWERS[reason ?? "error"] ?? "files.ai.readErr";
}
