// Finding copies under a folder. Equal size and equal name regardless of case make candidates;
// the host then compares the candidates' contents, and only files whose bytes are equal are shown
// as copies of each other: two different photos with the same camera name and size stay apart.

import type { FileDigest } from "../../../platform/contentHash";
import type { DirEntry } from "../../../platform/files";

/** Levels below the scanned folder (itself level 0) that are still listed. */
export const SCAN_DEPTH_LIMIT = 5;

/** The count is published, and the walk yields, after every this many files. */
export const PROGRESS_STEP = 40;

/**
 * Candidates sent to the host per content check (whole candidate groups, so a group may make a
 * call larger); progress is published and cancelling takes effect between calls.
 */
export const COMPARE_BATCH = 100;

export interface DuplicateGroup {
  /**
   * The size, a NUL character and the lower-cased name; when files of equal name and size hold
   * different contents, the second and later groups of them add a NUL and their ordinal.
   */
  key: string;
  /** The first copy's name. */
  name: string;
  size: number;
  /** Two or more copies, in the order they were met. */
  items: DirEntry[];
}

export interface ScanHooks {
  listDir(path: string): Promise<readonly DirEntry[]>;
  /** Digests that are equal exactly for equal contents within one call; may fail as a whole. */
  hashFiles(paths: readonly string[]): Promise<readonly FileDigest[]>;
  isCancelled(): boolean;
  onProgress(filesSeen: number): void;
  /** After each content check: candidates checked so far out of all. */
  onCompareProgress(checked: number, candidates: number): void;
  /** Lets the window paint and take input before the walk goes on. */
  yieldToUi(): Promise<void>;
}

export type ScanOutcome =
  | { cancelled: true; filesSeen: number }
  | {
      cancelled: false;
      filesSeen: number;
      groups: DuplicateGroup[];
      /** Candidates whose contents could not be read, so they are nobody's copy. */
      uncompared: number;
    };

/** Bytes that all but one copy of the group take. */
export function wastedBytes(group: DuplicateGroup): number {
  return group.size * (group.items.length - 1);
}

export function totalWastedBytes(groups: readonly DuplicateGroup[]): number {
  return groups.reduce((sum, group) => sum + wastedBytes(group), 0);
}

/** Files of equal size (above 0) and equal case-insensitive name, two or more, in the order first met. */
function candidateGroups(files: readonly DirEntry[]): DuplicateGroup[] {
  const byKey = new Map<string, DuplicateGroup>();
  for (const file of files) {
    if (!(file.size > 0)) continue;
    const key = `${file.size}\u0000${file.name.toLowerCase()}`;
    const group = byKey.get(key);
    if (group === undefined) byKey.set(key, { key, name: file.name, size: file.size, items: [file] });
    else group.items.push(file);
  }
  return [...byKey.values()].filter((group) => group.items.length >= 2);
}

/** Most wasted space first; array sort is stable, so ties keep their order. */
function byWaste(groups: DuplicateGroup[]): DuplicateGroup[] {
  return groups.sort((a, b) => wastedBytes(b) - wastedBytes(a));
}

/**
 * Candidates by name and size alone: files of equal size (above 0) and equal case-insensitive
 * name, in groups of two or more; most wasted space first, equal waste in the order the groups'
 * first files were met.
 */
export function groupDuplicates(files: readonly DirEntry[]): DuplicateGroup[] {
  return byWaste(candidateGroups(files));
}

/**
 * Each candidate group split by contents: files with equal digests stay together, groups of one
 * are dropped, and a file without a digest (unreadable, gone, outside reach) is nobody's copy.
 * `order` gives each file's place in the walk, so the groups keep the order their first files
 * were met before they are sorted by wasted space.
 */
export function splitByContents(
  candidates: readonly DuplicateGroup[],
  digests: ReadonlyMap<string, string>,
  order: ReadonlyMap<string, number>,
): DuplicateGroup[] {
  const confirmed = candidates.flatMap((candidate) => {
    const byDigest = new Map<string, DirEntry[]>();
    for (const item of candidate.items) {
      const digest = digests.get(item.path);
      if (digest === undefined) continue;
      const same = byDigest.get(digest);
      if (same === undefined) byDigest.set(digest, [item]);
      else same.push(item);
    }
    return [...byDigest.values()]
      .filter((items) => items.length >= 2)
      .map((items, ordinal) => ({
        key: ordinal === 0 ? candidate.key : `${candidate.key}\u0000${ordinal}`,
        name: items[0].name,
        size: candidate.size,
        items,
      }));
  });
  const firstMet = (group: DuplicateGroup) => order.get(group.items[0].path) ?? 0;
  return byWaste(confirmed.sort((a, b) => firstMet(a) - firstMet(b)));
}

/**
 * Asks the host for the candidates' digests, whole groups per call; a call that fails leaves its
 * files without digests. Answers null once cancelled.
 */
async function compareContents(candidates: readonly DuplicateGroup[], hooks: ScanHooks): Promise<Map<string, string> | null> {
  const total = candidates.reduce((sum, group) => sum + group.items.length, 0);
  const digests = new Map<string, string>();
  let checked = 0;
  hooks.onCompareProgress(0, total);
  for (let next = 0; next < candidates.length; ) {
    if (hooks.isCancelled()) return null;
    const paths: string[] = [];
    while (next < candidates.length && (paths.length === 0 || paths.length + candidates[next].items.length <= COMPARE_BATCH)) {
      for (const item of candidates[next].items) paths.push(item.path);
      next += 1;
    }
    try {
      for (const answer of await hooks.hashFiles(paths)) if ("digest" in answer) digests.set(answer.path, answer.digest);
    } catch {
      // The batch's files stay unconfirmed: none of them is offered as a copy.
    }
    if (hooks.isCancelled()) return null;
    checked += paths.length;
    hooks.onCompareProgress(checked, total);
    await hooks.yieldToUi();
  }
  return digests;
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
 * an unreadable folder counts as empty. Then compares the contents of the candidates that share
 * a name and size. Stops at its next step once cancelled, grouping nothing.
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
  const candidates = candidateGroups(files);
  const digests = await compareContents(candidates, hooks);
  if (digests === null) return { cancelled: true, filesSeen: files.length };
  const order = new Map(files.map((file, index) => [file.path, index]));
  const uncompared = candidates.reduce((sum, group) => sum + group.items.filter((item) => !digests.has(item.path)).length, 0);
  return { cancelled: false, filesSeen: files.length, groups: splitByContents(candidates, digests, order), uncompared };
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
