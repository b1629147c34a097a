// How a view lends its records to the search: where they are kept, and how one record reads as a
// search entry. The tracker tells which records changed since the last look, so only those travel
// to the index.

import type { SearchEntry } from "./types";

export interface SearchSource {
  /** The group the records show under; unique across the app. */
  kind: string;
  /** The group's heading: a dictionary key and its English text. */
  labelKey: string;
  label: string;
  /** The work-data key the records are kept under; a write to it updates the index. */
  key?: string;
  /** The records in the stored value (the view's own reading of it, dropping what it cannot read). */
  records(stored: unknown): readonly unknown[];
  /** Records read some other way (the workspace's files): read when the search starts and on each opening. */
  load?: () => Promise<readonly unknown[]>;
  /** Settings whose change means `load` must run again. */
  settings?: readonly string[];
  /** One record as the search sees it; null leaves it out. */
  entry(record: unknown): SearchEntry | null;
}

export interface SourceDefinition<R> {
  kind: string;
  labelKey: string;
  label: string;
  key?: string;
  records?: (stored: unknown) => readonly R[];
  /**
   * The records the view writes under `key` the first time it opens (its samples): read while
   * nothing is stored there, so they are found before the view has ever been opened.
   */
  seed?: readonly R[];
  load?: () => Promise<readonly R[]>;
  settings?: readonly string[];
  entry(record: R): SearchEntry | null;
}

/** A stored list as it is, or the `records` list of a versioned shape ({version, records}). */
export function storedList(stored: unknown): readonly unknown[] {
  if (Array.isArray(stored)) return stored;
  if (typeof stored === "object" && stored !== null && "records" in stored && Array.isArray(stored.records)) {
    return stored.records as unknown[];
  }
  return [];
}

/** The time a typed day ("24/08/2026") stands for, for ordering by recency; 0 when it is not one. */
export function timeOfDay(day: string): number {
  const found = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(day.trim());
  if (found === null) return 0;
  const [date, month, year] = [Number(found[1]), Number(found[2]), Number(found[3])];
  const time = Date.UTC(year, month - 1, date);
  return new Date(time).getUTCDate() === date ? time : 0;
}

/** A view's source with its record type: the records it reads are the ones `entry` is given. */
export function searchSource<R>(definition: SourceDefinition<R>): SearchSource {
  const { records, seed, load, entry, ...rest } = definition;
  const read = records ?? storedList;
  return {
    ...rest,
    records: seed === undefined ? read : (stored) => (stored === undefined ? seed : read(stored)),
    ...(load === undefined ? {} : { load }),
    entry: (record) => entry(record as R),
  };
}

/** Past this length a field is kept and compared as it is rather than hashed (a long note's body). */
const LONG_TEXT = 2048;

/**
 * How an entry's searched content was last seen: a 32-bit hash of its short texts and the lengths
 * of the long ones, and the long texts themselves. Hashing a 100 KB body after each edit would
 * walk all of it; comparing the kept text stops at the first difference (or at once, when the
 * length changed).
 */
interface Print {
  hash: number;
  long: readonly string[];
}

function printOf(entry: SearchEntry): Print {
  let hash = 0x811c9dc5;
  const long: string[] = [];
  const mix = (text: string) => {
    for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 16777619);
    hash = Math.imul(hash ^ 0x1f, 16777619);
  };
  const mixField = (text: string) => {
    if (text.length <= LONG_TEXT) mix(text);
    else {
      long.push(text);
      mix(`#${text.length}`);
    }
  };
  mixField(entry.title);
  for (const field of entry.fields) {
    mix(String(field.rank));
    mixField(field.text);
  }
  mix(`${entry.time}|`);
  mixField(entry.detail ?? "");
  mix(`${entry.target.view}|${entry.target.recordId}`);
  return { hash: hash >>> 0, long };
}

function samePrint(a: Print | undefined, b: Print): boolean {
  return a !== undefined && a.hash === b.hash && a.long.length === b.long.length && a.long.every((text, i) => text === b.long[i]);
}

export interface SourceChanges {
  put: SearchEntry[];
  removed: string[];
}

/**
 * What the index last heard of one source. A record that is the same object as last time is not
 * read again (views replace only the records they change); another object is read and sent only
 * when its entry differs.
 */
export class SourceTracker {
  private idOf = new WeakMap<object, string | null>();
  private prints = new Map<string, Print>();

  constructor(private readonly source: SearchSource) {}

  /** Compares `records`, the whole current list, with the last one; `step` is called every 500 records. */
  async changes(records: readonly unknown[], step?: () => Promise<void>): Promise<SourceChanges> {
    const put: SearchEntry[] = [];
    const seen = new Set<string>();
    const nextPrints = new Map<string, Print>();
    const idOf = new WeakMap<object, string | null>();
    for (let i = 0; i < records.length; i++) {
      if (step !== undefined && i > 0 && i % 500 === 0) await step();
      const record = records[i];
      const known = typeof record === "object" && record !== null ? this.idOf.get(record) : undefined;
      if (known !== undefined) {
        if (typeof record === "object" && record !== null) idOf.set(record, known);
        if (known !== null && !seen.has(known)) {
          seen.add(known);
          nextPrints.set(known, this.prints.get(known) as Print);
        }
        continue;
      }
      let entry: SearchEntry | null = null;
      try {
        entry = this.source.entry(record);
      } catch {
        entry = null;
      }
      if (typeof record === "object" && record !== null) idOf.set(record, entry?.id ?? null);
      if (entry === null || seen.has(entry.id)) continue;
      seen.add(entry.id);
      const print = printOf(entry);
      nextPrints.set(entry.id, print);
      if (!samePrint(this.prints.get(entry.id), print)) put.push(entry);
    }
    const removed = [...this.prints.keys()].filter((id) => !seen.has(id));
    this.prints = nextPrints;
    this.idOf = idOf;
    return { put, removed };
  }

  /** Forgets everything (the index was emptied). */
  reset(): void {
    this.idOf = new WeakMap();
    this.prints = new Map();
  }
}
