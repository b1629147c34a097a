import { useMemo } from "react";
import type { DirEntry } from "../../../platform/files";
import type { KindCounts, SortMode } from "../model/entries";
import { countKinds, dropHidden, filterKind, searchEntries, sortEntries } from "../model/entries";
import type { KindFilter } from "../model/kinds";

export interface ShownOptions {
  sortMode: SortMode;
  search: string;
  kind: KindFilter;
  hidden: ReadonlySet<string>;
  showHidden: boolean;
}

export interface ShownEntries {
  shown: readonly DirEntry[];
  /** Counted after the search and the hide list, before the kind filter. */
  counts: KindCounts;
}

/**
 * The entries the list shows. Every step is memoised on its own inputs, so a keystroke in the
 * search field re-filters the sorted listing without sorting 50,000 entries again.
 */
export function useShownEntries(listing: readonly DirEntry[], options: ShownOptions): ShownEntries {
  const { sortMode, search, kind, hidden, showHidden } = options;
  const sorted = useMemo(() => sortEntries(listing, sortMode), [listing, sortMode]);
  const searched = useMemo(() => searchEntries(sorted, search), [sorted, search]);
  const visible = useMemo(() => dropHidden(searched, hidden, showHidden), [searched, hidden, showHidden]);
  const counts = useMemo(() => countKinds(visible), [visible]);
  const shown = useMemo(() => filterKind(visible, kind), [visible, kind]);
  return { shown, counts };
}
