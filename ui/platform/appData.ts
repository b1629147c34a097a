// The per-user app data folder, where the program keeps its own data files.

import { listDir } from "./files";
import { invoke, isDesktop } from "./host";
import { trimTrailingSeparators } from "./paths";

/** Name of the plain data file inside the app data folder. */
export const PLAIN_DATA_FILE_NAME = "korvane-data.json";

/** The app data folder's path without trailing separators; fails with a HostError. */
export async function appDataDir(): Promise<string> {
  const path = await invoke<unknown>("plugin:path|resolve_directory", { directory: "AppData" });
  if (typeof path !== "string" || path === "") {
    throw new TypeError("The app data folder could not be resolved.");
  }
  return trimTrailingSeparators(path);
}

/**
 * Whether the app data folder holds an item called `name`. Fails when the folder cannot be
 * resolved or listed, so a caller can tell "absent" from "could not look".
 */
export async function appDataEntryExists(name: string): Promise<boolean> {
  const folder = await appDataDir();
  const entries = await invoke<unknown>("list_dir", { path: folder, showHidden: true });
  if (!Array.isArray(entries)) throw new TypeError("The app data folder listing is not a list.");
  return entries.some(
    (entry: unknown) => typeof entry === "object" && entry !== null && "name" in entry && entry.name === name,
  );
}

export interface DataFolderUsage {
  /** Bytes of the plain data file. */
  fileBytes: number;
  /** Bytes of all files directly in the app data folder. */
  dirBytes: number;
}

/** Storage figures for Settings; zeros outside the desktop host or on any failure. */
export async function dataFolderUsage(): Promise<DataFolderUsage> {
  if (!isDesktop) return { fileBytes: 0, dirBytes: 0 };
  let folder: string;
  try {
    folder = await appDataDir();
  } catch {
    return { fileBytes: 0, dirBytes: 0 };
  }
  let fileBytes = 0;
  let dirBytes = 0;
  for (const entry of await listDir(folder, true)) {
    if (entry.is_dir) continue;
    const size = Number.isFinite(entry.size) ? entry.size : 0;
    dirBytes += size;
    if (entry.name === PLAIN_DATA_FILE_NAME) fileBytes = size;
  }
  return { fileBytes, dirBytes };
}
