// Saving an export: the native save dialog offers a cleaned name, and the host writes the text.

import { pickSavePath } from "../platform/dialogs";
import type { WriteOptions } from "../platform/files";
import { writeTextFile } from "../platform/files";
import { safeFileName } from "./fileName";

export type SaveOutcome =
  | { status: "saved"; path: string }
  /** The user closed the dialog, or the UI runs outside the desktop host: nothing was written. */
  | { status: "cancelled" }
  /** The host could not write the file; `message` is its sentence. */
  | { status: "failed"; message: string };

/**
 * Asks where to save, offering `suggestedName` cleaned by `safeFileName`, and writes `content`
 * there as UTF-8. `{ secret: true }` for files holding secrets or the user's data map: the host
 * makes them readable by their owner only. Never fails: the outcome tells saved, cancelled and
 * a failed write apart, so a view can say "Saved: …", nothing, or the host's sentence.
 */
export async function saveExport(
  content: string,
  suggestedName: string,
  options: WriteOptions = {},
): Promise<SaveOutcome> {
  const path = await pickSavePath(safeFileName(suggestedName, "export"));
  if (path === null) return { status: "cancelled" };
  try {
    await writeTextFile(path, content, options);
    return { status: "saved", path };
  } catch (error) {
    return { status: "failed", message: error instanceof Error ? error.message : String(error) };
  }
}
