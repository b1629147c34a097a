// The entries a folder shows: sorted, searched, without hidden items, then narrowed to one kind.
// Each step is its own function so the view can memoise them separately: typing in the search
// field never re-sorts, and a chip click never searches again.

import type { DirEntry } from "../../../platform/files";
import type { KindFilter } from "./kinds";
import { FILTER_KINDS, kindOf } from "./kinds";

/** 0 recently modified, 1 name A → Z, 2 size, 3 file type. */
export type SortMode = 0 | 1 | 2 | 3;

export function isSortMode(value: unknown): value is SortMode {
  return value === 0 || value === 1 || value === 2 || value === 3;
}

const collator = new Intl.Collator("en");

const byMode: Record<SortMode, (a: DirEntry, b: DirEntry) => number> = {
  0: (a, b) => b.modified - a.modified,
  1: (a, b) => collator.compare(a.name, b.name),
  2: (a, b) => b.size - a.size,
  3: (a, b) => collator.compare(a.ext, b.ext) || collator.compare(a.name, b.name),
};

/** A sorted copy: folders first, then by the mode. */
export function sortEntries(entries: readonly DirEntry[], mode: SortMode): DirEntry[] {
  const compare = byMode[mode];
  return [...entries].sort((a, b) => (a.is_dir === b.is_dir ? compare(a, b) : a.is_dir ? -1 : 1));
}

/** Entries whose name contains the trimmed query, ignoring case; all of them for an empty query. */
export function searchEntries(entries: readonly DirEntry[], query: string): readonly DirEntry[] {
  const needle = query.trim().toLowerCase();
  if (needle === "") return entries;
  return entries.filter((entry) => entry.name.toLowerCase().includes(needle));
}

/** Entries not on the hide list, unless hidden ones are shown. */
export function dropHidden(
  entries: readonly DirEntry[],
  hidden: ReadonlySet<string>,
  showHidden: boolean,
): readonly DirEntry[] {
  if (showHidden || hidden.size === 0) return entries;
  return entries.filter((entry) => !hidden.has(entry.path));
}

export type KindCounts = Record<KindFilter, number>;

/** "all" counts every entry, each other chip the entries of its kind. */
export function countKinds(entries: readonly DirEntry[]): KindCounts {
  const counts = Object.fromEntries(FILTER_KINDS.map((kind) => [kind, 0])) as KindCounts;
  counts.all = entries.length;
  for (const entry of entries) {
    const kind = kindOf(entry);
    if (kind !== "file") counts[kind] += 1;
  }
  return counts;
}

export function filterKind(entries: readonly DirEntry[], kind: KindFilter): readonly DirEntry[] {
  if (kind === "all") return entries;
  return entries.filter((entry) => kindOf(entry) === kind);
}

/**
 * The entry Space previews: the first selected one in display order (nothing when that is a
 * folder), or with nothing selected the first file shown.
 */
export function spaceTarget(shown: readonly DirEntry[], selection: ReadonlySet<string>): DirEntry | null {
  if (selection.size > 0) {
    const first = shown.find((entry) => selection.has(entry.path));
    return first === undefined || first.is_dir ? null : first;
  }
  return shown.find((entry) => !entry.is_dir) ?? null;
}

/** The selection without paths that are no longer shown; the same set when nothing dropped out. */
export function keepShown(selection: ReadonlySet<string>, shown: readonly DirEntry[]): ReadonlySet<string> {
  if (selection.size === 0) return selection;
  const kept = new Set<string>();
  for (const entry of shown) if (selection.has(entry.path)) kept.add(entry.path);
  return kept.size === selection.size ? selection : kept;
}

/** The folder's tally for the tree's foot, over the whole listing. */
export function tally(entries: readonly DirEntry[]): { items: number; folders: number; files: number } {
  let folders = 0;
  for (const entry of entries) if (entry.is_dir) folders += 1;
  return { items: entries.length, folders, files: entries.length - folders };
}
