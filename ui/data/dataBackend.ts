import type { DataMap } from "./dataMap";

export type StoredValue = { found: true; value: unknown } | { found: false };

/** A value as the map holds it: a stored null counts as missing, so the caller's default takes its place. */
export function storedValue(value: unknown): StoredValue {
  return value === null || value === undefined ? { found: false } : { found: true, value };
}

/** One place the data map can live. Only the encrypted back end can be locked. */
export interface DataBackend {
  readonly locked: boolean;
  /** What is stored under `key`; what counts as "not stored" is the back end's own rule. */
  read(key: string): Promise<StoredValue>;
  /**
   * What `read` would answer, when the run already holds it in memory; undefined when only a
   * read can tell. A view opening draws with it at once instead of a default that a read then
   * replaces a frame later.
   */
  known(key: string): StoredValue | undefined;
  write(key: string, value: unknown): Promise<void>;
  exportMap(): Promise<DataMap>;
  /** Replaces the whole map. */
  restoreMap(map: DataMap): Promise<void>;
}
