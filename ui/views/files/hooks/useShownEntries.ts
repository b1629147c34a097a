import { useMemo } from "react";
import type { TableSort } from "../../../kit/tableRows";
import type { TableRows } from "../../../kit/useTableRows";
import { useTableRows } from "../../../kit/useTableRows";
import type { DirEntry } from "../../../platform/files";
import type { KindCounts } from "../model/entries";
import { countKinds, ENTRY_SORT_KEYS, entryGroup, shownFilter } from "../model/entries";
import type { KindFilter } from "../model/kinds";

export interface ShownOptions {
  sort: TableSort;
  search: string;
  kind: KindFilter;
  hidden: ReadonlySet<string>;
  showHidden: boolean;
}

export interface ShownEntries {
  /** In display order, with the sort they are in; the list shows them as they are. */
  shown: TableRows<DirEntry>;
  /** Counted after the search and the hide list, before the kind filter. */
  counts: KindCounts;
}

/**
 * The entries the list and the grid show. The listing's sort keys are read once, so a sort change
 * only sorts and a keystroke in the search field only filters the sorted order again.
 */
export function useShownEntries(listing: readonly DirEntry[], options: ShownOptions): ShownEntries {
  const { sort, search, kind, hidden, showHidden } = options;
  const filter = useMemo(() => shownFilter({ search, kind, hidden, showHidden }), [search, kind, hidden, showHidden]);
  const shown = useTableRows(listing, { sortKeys: ENTRY_SORT_KEYS, sort, filter, group: entryGroup });
  const counts = useMemo(() => countKinds(listing, { search, hidden, showHidden }), [listing, search, hidden, showHidden]);
  return { shown, counts };
}
