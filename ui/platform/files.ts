// File-system host commands as the views use them. Reading calls never fail (they answer
// empty); changing calls fail with the host's sentence, or a fixed one outside the desktop host.

import { HostError, hostBridge, invoke, isDesktop } from "./host";

/** One item of a folder listing, as the host writes it. */
export interface DirEntry {
  name: string;
  path: string;
  is_dir: boolean;
  /** Bytes. */
  size: number;
  /** Seconds since 1970. */
  modified: number;
  /** Lower-case extension without the dot; empty when there is none. */
  ext: string;
}

const PREVIEW_FAILURE_PREFIX = "Couldn't open preview: ";

function requireDesktop(sentence: string): void {
  if (!isDesktop) throw new HostError("desktop-only", sentence);
}

export async function listDir(path: string, showHidden = false): Promise<DirEntry[]> {
  if (!isDesktop) return [];
  try {
    const entries = await invoke<unknown>("list_dir", { path, showHidden });
    return Array.isArray(entries) ? (entries as DirEntry[]) : [];
  } catch {
    return [];
  }
}

/** Whether `text` is the failure sentence `readTextFile` answers instead of a file's text. */
export function isReadFailureText(text: string): boolean {
  return text.startsWith(PREVIEW_FAILURE_PREFIX);
}

/**
 * The file's text; on failure a sentence beginning "Couldn't open preview: ", meant for a
 * preview pane. `maxBytes` left out lets the host apply its own cap.
 */
export async function readTextFile(path: string, maxBytes?: number): Promise<string> {
  if (!isDesktop) return "";
  try {
    const text = await invoke<unknown>("read_text_file", { path, maxBytes: maxBytes ?? null });
    return typeof text === "string" ? text : "";
  } catch (error) {
    return PREVIEW_FAILURE_PREFIX + (error instanceof Error ? error.message : String(error));
  }
}

export async function homeDir(): Promise<string> {
  if (!isDesktop) return "";
  try {
    const path = await invoke<unknown>("home_dir");
    return typeof path === "string" ? path : "";
  } catch {
    return "";
  }
}

/** Creates `name` inside `parentPath`; answers the new folder's path. */
export async function createDir(parentPath: string, name: string): Promise<string> {
  requireDesktop("Folders can only be created in the desktop app.");
  return invoke<string>("create_dir", { path: parentPath, name });
}

/** Answers the new path. */
export async function renamePath(fromPath: string, toName: string): Promise<string> {
  requireDesktop("Renaming only works in the desktop app.");
  return invoke<string>("rename_path", { from: fromPath, toName });
}

/** An item the Trash took: where it was and the Trash's record that can put it back. */
export interface TrashedItem {
  path: string;
  trashInfo: string;
}

function trashedItems(answer: unknown): TrashedItem[] {
  if (typeof answer !== "object" || answer === null) return [];
  const list: unknown = (answer as Record<string, unknown>).trashed;
  if (!Array.isArray(list)) return [];
  return list.filter(
    (item): item is TrashedItem =>
      typeof item === "object" &&
      item !== null &&
      typeof (item as Record<string, unknown>).path === "string" &&
      typeof (item as Record<string, unknown>).trashInfo === "string",
  );
}

/**
 * Moves the items to the system Trash; answers those that can be put back with
 * `restoreFromTrash` (items the Trash keeps on another disk are not among them).
 */
export async function trashPaths(paths: readonly string[]): Promise<TrashedItem[]> {
  requireDesktop("Deleting only works in the desktop app.");
  return trashedItems(await invoke<unknown>("trash_paths", { paths }));
}

/**
 * Puts a trashed item back at its original place; answers that path. Fails with the host's
 * sentence when the place is taken, its folder is gone or out of reach, or the record is gone.
 */
export async function restoreFromTrash(trashInfo: string): Promise<string> {
  requireDesktop("Putting back only works in the desktop app.");
  return invoke<string>("restore_from_trash", { trashInfo });
}

/** Answers the new path. */
export async function movePath(fromPath: string, toDir: string): Promise<string> {
  requireDesktop("Moving only works in the desktop app.");
  return invoke<string>("move_path", { from: fromPath, toDir });
}

/** Answers the new path. */
export async function copyPath(fromPath: string, toDir: string): Promise<string> {
  requireDesktop("Copying only works in the desktop app.");
  return invoke<string>("copy_path", { from: fromPath, toDir });
}

export interface WriteOptions {
  /**
   * The text is a secret or the user's data map (a recovery code, a backup): the host creates the
   * file readable by its owner only, and makes an existing one so before writing.
   */
  secret?: boolean;
}

/** Writes a whole text file; fails with the host's sentence. */
export async function writeTextFile(path: string, content: string, options: WriteOptions = {}): Promise<void> {
  requireDesktop("Saving files only works in the desktop app.");
  await invoke<null>("write_text_file", options.secret === true ? { path, content, secret: true } : { path, content });
}

/** A URL under which the web view can load the local file; empty outside the desktop host. */
export function localFileUrl(path: string): string {
  const bridge = hostBridge();
  if (bridge === undefined) return "";
  try {
    return bridge.convertFileSrc(path);
  } catch {
    return "";
  }
}

/**
 * The whole file's bytes, fetched through the asset protocol. Fails outside the desktop host
 * and on any answer but success ("read 403").
 */
export async function readFileBytes(path: string): Promise<ArrayBuffer> {
  const url = localFileUrl(path);
  if (url === "") throw new HostError("desktop-only", "Reading files only works in the desktop app.");
  const response = await fetch(url);
  if (!response.ok) throw new HostError("host-failed", `read ${response.status}`);
  return response.arrayBuffer();
}
