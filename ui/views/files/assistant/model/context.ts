// The context text that travels with a question. Labels are English whatever the interface
// language: they are read by the model, not by the user.

import type { DocumentText } from "../../../../documents/extractDocumentText";
import type { DirEntry } from "../../../../platform/files";
import { formatSize } from "../../../../platform/format";
import type { FilesTextKey } from "../../dictionary";
import { formatModified } from "../../model/display";

export function fileHeader(entry: DirEntry): string {
  return [
    `File: ${entry.name}`,
    `Path: ${entry.path}`,
    `Size: ${formatSize(entry.size)}`,
    `Modified: ${formatModified(entry.modified)}`,
  ].join("\n");
}

export function fileContext(entry: DirEntry, document: Pick<DocumentText, "text" | "truncated">): string {
  const label = document.truncated ? "Content (excerpt — file is longer):" : "Content:";
  return `${fileHeader(entry)}\n\n${label}\n${document.text}`;
}

/** Folder questions name the selected entries (in display order), or just the folder. */
export function folderContext(folder: string, selectedNames: readonly string[]): string {
  if (selectedNames.length === 0) return `Current folder: ${folder}`;
  return `Folder: ${folder}\nSelected files: ${selectedNames.join(", ")}`;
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
