// The records the search knows, as each view describes them, and the answers it gives.

/** Where a field ranks: 0 titles and names, 1 short details (a company, a sender), 2 body text. */
export type FieldRank = 0 | 1 | 2;

export interface SearchField {
  text: string;
  rank: FieldRank;
}

/** Where the record opens: its view and the id the view selects. */
export interface SearchTarget {
  view: string;
  recordId: string;
}

/** One record as the search sees it. */
export interface SearchEntry {
  /** Unique within its kind. */
  id: string;
  /** The line shown for the record, also searched as a rank-0 field. */
  title: string;
  /** Further searched texts. */
  fields: readonly SearchField[];
  /** Milliseconds since 1970 of the last change; newer records come first within a rank. */
  time: number;
  target: SearchTarget;
  /** A short line under the title when the match is in the title (a folder, a date). */
  detail?: string;
}

/** A stretch of a shown text to highlight, as [start, end) offsets of that text. */
export type Highlight = readonly [number, number];

export interface SearchHit {
  kind: string;
  id: string;
  title: string;
  titleMarks: readonly Highlight[];
  /** The best-matching text around the match, or the entry's detail. */
  snippet: string;
  snippetMarks: readonly Highlight[];
  rank: FieldRank;
  time: number;
  target: SearchTarget;
}

export interface SearchGroup {
  kind: string;
  /** How many records of this kind match (more than `hits` holds when cut). */
  total: number;
  hits: readonly SearchHit[];
}
