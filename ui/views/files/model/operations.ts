// Rules of the changing operations that the view checks before asking the host.

import type { DirEntry } from "../../../platform/files";
import { isSameOrInside } from "./display";

export interface ClipboardItem {
  mode: "cut" | "copy";
  entry: DirEntry;
}

export type PastePlan =
  | { action: "move" | "copy"; from: string; toDir: string }
  /** A folder pasted into itself or below itself would have to contain itself. */
  | { action: "refuse"; reason: "intoItself" };

export function planPaste(clipboard: ClipboardItem, folder: string): PastePlan {
  if (clipboard.entry.is_dir && isSameOrInside(folder, clipboard.entry.path)) {
    return { action: "refuse", reason: "intoItself" };
  }
  return { action: clipboard.mode === "cut" ? "move" : "copy", from: clipboard.entry.path, toDir: folder };
}

/** After a successful paste: a cut is used up, a copy stays for further pastes. */
export function clipboardAfterPaste(clipboard: ClipboardItem): ClipboardItem | null {
  return clipboard.mode === "cut" ? null : clipboard;
}

export type NameProblem = "blank" | "invalid";

/**
 * What is wrong with a typed item name: blank after trimming (the dialog then does nothing), or
 * one that would point somewhere else than a new item in this folder.
 */
export function nameProblem(value: string): NameProblem | null {
  const name = value.trim();
  if (name === "") return "blank";
  if (name === "." || name === ".." || name.includes("/") || name.includes("\0")) return "invalid";
  return null;
}
