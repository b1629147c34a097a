// The order of a table's rows, kept cheap for tens of thousands of rows: each row's sort key is
// read once per data change (not once per comparison), and an index array is sorted over those
// keys; a filter then only walks the sorted rows.

/** One value to sort by; a list compares element by element (a file type, then the name). */
export type SortValue = string | number | readonly (string | number)[];

export type SortDirection = "ascending" | "descending";

/** `key` names a column, or a sort order no column shows. */
export interface TableSort {
  key: string;
  direction: SortDirection;
}

export type SortKeyOf<Row> = (row: Row) => SortValue;

// Created once: building a collator costs far more than a comparison.
const collator = new Intl.Collator("en");
const compareText = collator.compare;

function compareValues(a: SortValue, b: SortValue): number {
  if (typeof a === "number" && typeof b === "number") return a - b;
  if (typeof a === "string" && typeof b === "string") return compareText(a, b);
  const left = typeof a === "object" ? a : [a];
  const right = typeof b === "object" ? b : [b];
  const length = Math.min(left.length, right.length);
  for (let i = 0; i < length; i++) {
    const order = compareValues(left[i], right[i]);
    if (order !== 0) return order;
  }
  return left.length - right.length;
}

/** The keys of every row under one sort key, read once. */
export function readKeys<Row>(rows: readonly Row[], keyOf: SortKeyOf<Row>): SortValue[] {
  const keys = new Array<SortValue>(rows.length);
  for (let i = 0; i < rows.length; i++) keys[i] = keyOf(rows[i]);
  return keys;
}

/**
 * Row positions in display order. `groups` (lowest first, whatever the direction) keeps folders
 * ahead of files; rows with equal keys keep their order in the data.
 */
export function sortOrder(keys: readonly SortValue[], direction: SortDirection, groups?: ArrayLike<number>): number[] {
  const order = new Array<number>(keys.length);
  for (let i = 0; i < keys.length; i++) order[i] = i;
  const sign = direction === "ascending" ? 1 : -1;
  const allNumbers = keys.every((key) => typeof key === "number");
  const allText = !allNumbers && keys.every((key) => typeof key === "string");
  // One comparison chosen up front: the common cases never look at a key's type again.
  const byKey: (a: number, b: number) => number = allNumbers
    ? (a, b) => ((keys[a] as number) - (keys[b] as number)) * sign
    : allText
      ? (a, b) => compareText(keys[a] as string, keys[b] as string) * sign
      : (a, b) => compareValues(keys[a], keys[b]) * sign;
  if (groups === undefined) return order.sort((a, b) => byKey(a, b) || a - b);
  return order.sort((a, b) => groups[a] - groups[b] || byKey(a, b) || a - b);
}

/** The rows in the given order; the rows themselves when there is no order. */
export function inOrder<Row>(rows: readonly Row[], order: readonly number[] | null): readonly Row[] {
  if (order === null) return rows;
  const ordered = new Array<Row>(order.length);
  for (let i = 0; i < order.length; i++) ordered[i] = rows[order[i]];
  return ordered;
}

/** The direction a header click gives: the column's first direction, then the other way. */
export function nextSort(current: TableSort | null, key: string, first: SortDirection): TableSort {
  if (current === null || current.key !== key) return { key, direction: first };
  return { key, direction: current.direction === "ascending" ? "descending" : "ascending" };
}
