// Outside the desktop host (a plain browser during development): one local-storage entry per key.

import type { DataBackend, StoredValue } from "./dataBackend";
import type { DataMap } from "./dataMap";

const ENTRY_PREFIX = "korvane:";

function ownEntryKeys(): string[] {
  const keys: string[] = [];
  for (let index = 0; index < localStorage.length; index += 1) {
    const key = localStorage.key(index);
    if (key !== null && key.startsWith(ENTRY_PREFIX)) keys.push(key);
  }
  return keys;
}

export const browserStorageBackend: DataBackend = {
  locked: false,

  async read(key: string): Promise<StoredValue> {
    const text = localStorage.getItem(ENTRY_PREFIX + key);
    // Unlike the other back ends, a stored JSON null is a value here.
    return text === null ? { found: false } : { found: true, value: JSON.parse(text) as unknown };
  },

  known(): undefined {
    // Read at once anyway; and other tabs of the same origin may write meanwhile.
    return undefined;
  },

  async write(key: string, value: unknown): Promise<void> {
    localStorage.setItem(ENTRY_PREFIX + key, JSON.stringify(value));
  },

  async exportMap() {
    const map: DataMap = {};
    for (const entryKey of ownEntryKeys()) {
      const text = localStorage.getItem(entryKey) ?? "";
      let value: unknown;
      try {
        value = JSON.parse(text);
      } catch {
        value = text;
      }
      map[entryKey.slice(ENTRY_PREFIX.length)] = value;
    }
    return map;
  },

  async restoreMap(map) {
    // A full or refused storage is not reported in development mode; the other entries still go in.
    for (const entryKey of ownEntryKeys().reverse()) {
      try {
        localStorage.removeItem(entryKey);
      } catch {
        // See above.
      }
    }
    for (const [key, value] of Object.entries(map)) {
      try {
        localStorage.setItem(ENTRY_PREFIX + key, JSON.stringify(value));
      } catch {
        // See above.
      }
    }
  },
};
