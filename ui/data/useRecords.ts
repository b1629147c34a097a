import { useCallback, useMemo } from "react";
import type { CollectionRecord, PersistedCollection } from "./usePersistedCollection";
import { usePersistedCollection } from "./usePersistedCollection";

/** A record as it may be stored: the demo records a view seeds carry `sample: true`. */
export interface StoredRecord extends CollectionRecord {
  sample?: boolean;
}

export interface RecordsOptions<T extends StoredRecord> {
  /** The list a key never stored before starts with (written at once, so it is written once). */
  seed?: readonly T[];
  /**
   * One stored record as this view's record: repaired (a missing field given its default), or
   * null to drop it. Records without a text id, and second records with an id already seen, are
   * dropped before it is asked.
   */
  parse(stored: Record<string, unknown>): T | null;
  /**
   * The shape's version, 1 unless given. Version 1 is stored as the bare list; later versions as
   * {version, records}, so an older stored shape can be told apart and migrated.
   */
  version?: number;
  /** One record stored by an older version, brought to the current shape (before `parse`). */
  migrate?(stored: Record<string, unknown>, fromVersion: number): Record<string, unknown> | null;
  /** Asked at each change; false keeps the change on screen only. */
  shouldPersist?: () => boolean;
}

export interface Records<T extends StoredRecord> extends PersistedCollection<T> {
  /** Some record is demo data. */
  hasSample: boolean;
  /** Removes every record marked as demo data. */
  clearSample(): void;
}

interface VersionedList {
  version: number;
  records: readonly unknown[];
}

const NO_RECORDS: readonly never[] = [];

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The stored records and the version that wrote them; null when the value is neither shape. */
function unwrap(stored: unknown): VersionedList | null {
  if (Array.isArray(stored)) return { version: 1, records: stored };
  if (!isObject(stored)) return null;
  const { version, records } = stored;
  if (typeof version !== "number" || !Number.isInteger(version) || version < 1 || !Array.isArray(records)) return null;
  return { version, records };
}

/**
 * The stored value read into records this view can trust. Anything unreadable gives an empty list:
 * the key exists, so the seed is not brought back.
 */
export function readRecords<T extends StoredRecord>(stored: unknown, options: RecordsOptions<T>): T[] {
  const current = options.version ?? 1;
  const list = unwrap(stored);
  if (list === null) return [];
  const seen = new Set<string>();
  const records: T[] = [];
  for (const item of list.records) {
    if (!isObject(item)) continue;
    let shaped: Record<string, unknown> | null = item;
    try {
      if (list.version < current && options.migrate !== undefined) shaped = options.migrate(item, list.version);
      if (shaped === null || typeof shaped.id !== "string" || shaped.id === "" || seen.has(shaped.id)) continue;
      const record = options.parse(shaped);
      if (record === null || record.id !== shaped.id) continue;
      seen.add(record.id);
      records.push(record);
    } catch {
      // A record the view cannot read is dropped, the others are kept.
    }
  }
  return records;
}

/**
 * `parse` answering the same record for the same stored object. A view writes its list again with
 * only the changed records replaced, so a reader that reads the list on each write (the search)
 * parses only those; the others stay the same objects and can be recognised as unchanged.
 */
export function parsedOncePerObject<T>(
  parse: (stored: Record<string, unknown>) => T | null,
): (stored: Record<string, unknown>) => T | null {
  const parsed = new WeakMap<object, T | null>();
  return (stored) => {
    if (parsed.has(stored)) return parsed.get(stored) as T | null;
    const record = parse(stored);
    parsed.set(stored, record);
    return record;
  };
}

/** What is written for `records` under shape `version`. */
export function storedRecords(records: readonly unknown[], version = 1): unknown {
  return version === 1 ? records : { version, records };
}

/**
 * A view's list of records under one data-map key, over a persisted collection, reading stored
 * records through the view's own `parse` instead of trusting their shape.
 */
export function useRecords<T extends StoredRecord>(key: string, options: RecordsOptions<T>): Records<T> {
  const { seed = NO_RECORDS, version = 1, shouldPersist } = options;
  // The readers are asked at each read and write; the latest options are the ones used.
  const fromStored = (stored: unknown) => readRecords(stored, options);
  const toStored = (list: readonly T[]) => storedRecords(list, version);
  const collection = usePersistedCollection<T>(key, seed, { shouldPersist, fromStored, toStored });
  const { items, change } = collection;

  const hasSample = items.some((record) => record.sample === true);
  const clearSample = useCallback(() => change((list) => list.filter((record) => record.sample !== true)), [change]);
  return useMemo(() => ({ ...collection, hasSample, clearSample }), [collection, hasSample, clearSample]);
}
