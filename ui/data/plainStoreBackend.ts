// The map as the store plug-in's file "korvane-data.json", saved after every write.

import { PLAIN_DATA_FILE_NAME } from "../platform/appData";
import type { StoreHandle } from "../platform/store";
import { storeClear, storeEntries, storeGet, storeOpen, storeSave, storeSet } from "../platform/store";
import type { DataBackend, StoredValue } from "./dataBackend";

/** Opened on first use and kept for the run; a failed open is tried again next time. */
let openedStore: Promise<StoreHandle> | null = null;

function store(): Promise<StoreHandle> {
  if (openedStore === null) {
    const opening = storeOpen(PLAIN_DATA_FILE_NAME);
    openedStore = opening;
    opening.catch(() => {
      if (openedStore === opening) openedStore = null;
    });
  }
  return openedStore;
}

export const plainStoreBackend: DataBackend = {
  locked: false,

  async read(key: string): Promise<StoredValue> {
    const entry = await storeGet(await store(), key);
    // A stored null counts as missing, so the caller's default takes its place.
    return entry.exists && entry.value !== null && entry.value !== undefined
      ? { found: true, value: entry.value }
      : { found: false };
  },

  async write(key: string, value: unknown): Promise<void> {
    const rid = await store();
    await storeSet(rid, key, value);
    await storeSave(rid);
  },

  async exportMap() {
    try {
      return Object.fromEntries(await storeEntries(await store()));
    } catch {
      return {};
    }
  },

  async restoreMap(map) {
    const rid = await store();
    try {
      await storeClear(rid);
    } catch {
      // Setting every entry below still leaves the restored keys in place.
    }
    for (const [key, value] of Object.entries(map)) {
      await storeSet(rid, key, value);
    }
    await storeSave(rid);
  },
};
