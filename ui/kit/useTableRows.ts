import { useMemo } from "react";
import type { SortKeyOf, SortValue, TableSort } from "./tableRows";
import { inOrder, readKeys, sortOrder } from "./tableRows";

/** Rows in display order, with the sort they were put in; a DataTable shows them as they are. */
export interface TableRows<Row> {
  readonly rows: readonly Row[];
  readonly sort: TableSort | null;
}

export interface TableRowsOptions<Row> {
  /** Sort keys by name: the columns' own, and any order no column shows. */
  sortKeys: Readonly<Record<string, SortKeyOf<Row> | undefined>>;
  sort: TableSort | null;
  /** Keep it the same function while the filter is unchanged: a new one filters again. */
  filter?: (row: Row) => boolean;
  /** Rows of a lower group come first in both directions (folders before files). */
  group?: (row: Row) => number;
}

const NO_KEYS: readonly SortValue[] = [];

/**
 * Sorts and filters `data` for a table. Sort keys (and groups) are read once per data and key
 * name, so changing the direction or coming back to a column only sorts; a filter change only
 * walks the sorted order. A key function must give the same keys for the same data.
 */
export function useTableRows<Row>(data: readonly Row[], options: TableRowsOptions<Row>): TableRows<Row> {
  const { sortKeys, sort, filter, group } = options;
  const cache = useMemo(() => ({ data, keys: new Map<string, SortValue[]>(), groups: null as number[] | null }), [data]);
  const keyOf = sort === null ? undefined : sortKeys[sort.key];
  const sortName = keyOf === undefined || sort === null ? null : sort.key;
  const direction = sort?.direction ?? "ascending";
  const grouped = group !== undefined;

  const order = useMemo(() => {
    if (sortName === null && !grouped) return null;
    let keys: readonly SortValue[] = NO_KEYS;
    if (sortName !== null && keyOf !== undefined) {
      keys = cache.keys.get(sortName) ?? readKeys(cache.data, keyOf);
      cache.keys.set(sortName, keys as SortValue[]);
    } else {
      keys = new Array<number>(cache.data.length).fill(0);
    }
    if (grouped && cache.groups === null) cache.groups = cache.data.map(group);
    return sortOrder(keys, direction, cache.groups ?? undefined);
    // A key function is read under its name once per data: a new function for the same name is
    // not a reason to read every row again.
  }, [cache, sortName, direction, grouped]);

  const sorted = useMemo(() => inOrder(data, order), [data, order]);
  const rows = useMemo(() => (filter === undefined ? sorted : sorted.filter(filter)), [sorted, filter]);
  const sortKey = sort?.key ?? null;
  return useMemo(() => ({ rows, sort: sortKey === null ? null : { key: sortKey, direction } }), [rows, sortKey, direction]);
}
