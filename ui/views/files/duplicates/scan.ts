// Finding likely copies under a folder: same size and same name regardless of case. Contents are
// never read; only the listings' names and sizes are compared.

import type { DirEntry } from "../../../platform/files";

/** Levels below the scanned folder (itself level 0) that are still listed. */
export const SCAN_DEPTH_LIMIT = 5;

/** The count is published, and the walk yields, after every this many files. */
export const PROGRESS_STEP = 40;

export interface DuplicateGroup {
  /** The size, a NUL character and the lower-cased name. */
  key: string;
  /** The first copy's name. */
  name: string;
  size: number;
  /** Two or more copies, in the order they were met. */
  items: DirEntry[];
}

export interface ScanHooks {
  listDir(path: string): Promise<readonly DirEntry[]>;
  isCancelled(): boolean;
  onProgress(filesSeen: number): void;
  /** Lets the window paint and take input before the walk goes on. */
  yieldToUi(): Promise<void>;
}

export type ScanOutcome =
  | { cancelled: true; filesSeen: number }
  | { cancelled: false; filesSeen: number; groups: DuplicateGroup[] };

/** Bytes that all but one copy of the group take. */
export function wastedBytes(group: DuplicateGroup): number {
  return group.size * (group.items.length - 1);
}

export function totalWastedBytes(groups: readonly DuplicateGroup[]): number {
  return groups.reduce((sum, group) => sum + wastedBytes(group), 0);
}

/**
 * Files of equal size (above 0) and equal case-insensitive name, in groups of two or more; most
 * wasted space first, equal waste in the order the groups' first files were met.
 */
export function groupDuplicates(files: readonly DirEntry[]): DuplicateGroup[] {
  const byKey = new Map<string, DuplicateGroup>();
  for (const file of files) {
    if (!(file.size > 0)) continue;
    const key = `${file.size}\u0000${file.name.toLowerCase()}`;
    const group = byKey.get(key);
    if (group === undefined) byKey.set(key, { key, name: file.name, size: file.size, items: [file] });
    else group.items.push(file);
  }
  const groups = [...byKey.values()].filter((group) => group.items.length >= 2);
  // Array sort is stable, so ties keep the order of first meeting.
  return groups.sort((a, b) => wastedBytes(b) - wastedBytes(a));
}

/**
 * The groups without the copy at `path`; a group left with one copy is dropped, and a group whose
 * first copy went is named after the copy that is now first.
 */
export function withoutCopy(groups: readonly DuplicateGroup[], path: string): DuplicateGroup[] {
  return groups.flatMap((group) => {
    const items = group.items.filter((item) => item.path !== path);
    return items.length >= 2 ? [{ ...group, name: items[0].name, items }] : [];
  });
}

/**
 * Walks `folder` depth first (a subfolder before the entries after it), down to the depth limit;
 * an unreadable folder counts as empty. Stops at its next step once cancelled, grouping nothing.
 */
export async function scanForDuplicates(folder: string, hooks: ScanHooks): Promise<ScanOutcome> {
  const files: DirEntry[] = [];

  const walk = async (path: string, level: number): Promise<boolean> => {
    if (hooks.isCancelled()) return false;
    if (level > SCAN_DEPTH_LIMIT) return true;
    for (const entry of await hooks.listDir(path)) {
      if (hooks.isCancelled()) return false;
      if (entry.is_dir) {
        if (!(await walk(entry.path, level + 1))) return false;
        continue;
      }
      files.push(entry);
      if (files.length % PROGRESS_STEP === 0) {
        hooks.onProgress(files.length);
        await hooks.yieldToUi();
      }
    }
    return true;
  };

  if (!(await walk(folder, 0))) return { cancelled: true, filesSeen: files.length };
  hooks.onProgress(files.length);
  return { cancelled: false, filesSeen: files.length, groups: groupDuplicates(files) };
}

const YIELD_MESSAGE = "korvane-duplicate-scan-yield";
const waitingYields: Array<() => void> = [];
let yieldListener = false;

/**
 * One task later: the window may paint and handle input in between. A message posted to the page
 * itself is used because timers chained from timers are held back to 4 ms each and a fresh
 * message channel costs about 1.6 ms per hop in the web view, against 0.04 ms for this.
 */
export function yieldToUi(): Promise<void> {
  if (!yieldListener) {
    yieldListener = true;
    window.addEventListener("message", (event) => {
      if (event.data !== YIELD_MESSAGE) return;
      event.stopImmediatePropagation();
      waitingYields.shift()?.();
    });
  }
  return new Promise((resume) => {
    waitingYields.push(resume);
    window.postMessage(YIELD_MESSAGE, "*");
  });
}
