import type { DataMap } from "./dataMap";

export type StoredValue = { found: true; value: unknown } | { found: false };

/** One place the data map can live. Only the encrypted back end can be locked. */
export interface DataBackend {
  readonly locked: boolean;
  /** What is stored under `key`; what counts as "not stored" is the back end's own rule. */
  read(key: string): Promise<StoredValue>;
  write(key: string, value: unknown): Promise<void>;
  exportMap(): Promise<DataMap>;
  /** Replaces the whole map. */
  restoreMap(map: DataMap): Promise<void>;
}
