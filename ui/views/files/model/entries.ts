// The entries a folder shows: sorted (by the table's keys), searched, without hidden items, then
// narrowed to one kind. Sorting reads each key once per listing; the search, the hide list and the
// kind filter make one predicate over the sorted order, so a keystroke never sorts again.

import type { SortKeyOf, TableSort } from "../../../kit/tableRows";
import type { DirEntry } from "../../../platform/files";
import { containsIgnoringCase } from "../../../search/fold";
import type { KindFilter } from "./kinds";
import { FILTER_KINDS, kindOf } from "./kinds";

/** 0 recently modified, 1 name A → Z, 2 size, 3 file type. */
export type SortMode = 0 | 1 | 2 | 3;

export function isSortMode(value: unknown): value is SortMode {
  return value === 0 || value === 1 || value === 2 || value === 3;
}

/** How the list can be sorted: by its three columns, and by file type, which no column shows. */
export const ENTRY_SORT_KEYS = {
  name: (entry: DirEntry) => entry.name,
  size: (entry: DirEntry) => entry.size,
  modified: (entry: DirEntry) => entry.modified,
  type: (entry: DirEntry) => [entry.ext, entry.name],
} satisfies Record<string, SortKeyOf<DirEntry>>;

/** Folders always come before files. */
export const entryGroup = (entry: DirEntry): number => (entry.is_dir ? 0 : 1);

const MODE_SORTS: Record<SortMode, TableSort> = {
  0: { key: "modified", direction: "descending" },
  1: { key: "name", direction: "ascending" },
  2: { key: "size", direction: "descending" },
  3: { key: "type", direction: "ascending" },
};

/** The table's sort for a stored mode; `reversed` turns its direction round (a second header click). */
export function sortOfMode(mode: SortMode, reversed: boolean): TableSort {
  const sort = MODE_SORTS[mode];
  if (!reversed) return sort;
  return { key: sort.key, direction: sort.direction === "ascending" ? "descending" : "ascending" };
}

/** The stored mode and the reversal of a sort chosen on the table's header. */
export function modeOfSort(sort: TableSort): { mode: SortMode; reversed: boolean } {
  const mode = (([0, 1, 2, 3] as const).find((candidate) => MODE_SORTS[candidate].key === sort.key) ?? 1) as SortMode;
  return { mode, reversed: MODE_SORTS[mode].direction !== sort.direction };
}

export interface ShownRules {
  search: string;
  kind: KindFilter;
  hidden: ReadonlySet<string>;
  showHidden: boolean;
}

/**
 * Whether an entry is shown: its name contains the trimmed query ignoring case (current folder
 * only), it is not on the hide list unless hidden items are shown, and it is of the chosen kind.
 */
export function shownFilter({ search, kind, hidden, showHidden }: ShownRules): (entry: DirEntry) => boolean {
  const needle = search.trim();
  const named = needle === "" ? null : containsIgnoringCase(needle);
  const dropHidden = !showHidden && hidden.size > 0;
  return (entry) =>
    (named === null || named(entry.name)) &&
    !(dropHidden && hidden.has(entry.path)) &&
    (kind === "all" || kindOf(entry) === kind);
}

export type KindCounts = Record<KindFilter, number>;

const NO_RULES: Omit<ShownRules, "kind"> = { search: "", hidden: new Set(), showHidden: true };

/** The chip counts, over the entries the search and the hide list leave: "all" counts every one, each other chip those of its kind. */
export function countKinds(entries: readonly DirEntry[], rules: Omit<ShownRules, "kind"> = NO_RULES): KindCounts {
  const counts = Object.fromEntries(FILTER_KINDS.map((kind) => [kind, 0])) as KindCounts;
  const counted = shownFilter({ ...rules, kind: "all" });
  for (const entry of entries) {
    if (!counted(entry)) continue;
    counts.all += 1;
    const kind = kindOf(entry);
    if (kind !== "file") counts[kind] += 1;
  }
  return counts;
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
