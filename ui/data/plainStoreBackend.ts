// The map as the store plug-in's file "korvane-data.json", saved after every write.
//
// A file that cannot be read is an error, never an empty map: the run remembers that the map was
// not read in full, so that nothing whole-map (a backup, turning encryption on) takes the defaults
// the views were given for the data it holds. A change whose save failed stays here until a
// save carries it, and the save is retried.

import { PLAIN_DATA_FILE_NAME } from "../platform/appData";
import { claimStartState } from "../platform/startState";
import type { OpenedStore, StoreHandle } from "../platform/store";
import { storeClear, storeEntries, storeGet, storeOpen, storeSave, storeSet } from "../platform/store";
import type { DataBackend, StoredValue } from "./dataBackend";
import { storedValue } from "./dataBackend";
import { SETTING_PREFIX } from "./dataMap";
import { DataLayerError } from "./errors";
import { saveFailed, saveSucceeded } from "./saveStatus";

/** Opened on first use and kept for the run, a failed open too: the file's data was not read. */
let openedStore: Promise<StoreHandle> | null = null;
/** Why the file could not be read in full this run, or null while every read succeeded. */
let unreadReason: string | null = null;
/** Changes not yet known to be on disk, key to value, in the order made. */
const unsaved = new Map<string, unknown>();

function reasonOf(reason: unknown): string {
  return reason instanceof Error ? reason.message : String(reason);
}

function noteReadFailure(reason: unknown): void {
  unreadReason ??= reasonOf(reason);
}

/**
 * The "setting." keys of the file as the host handed them over at start; null when settings are
 * read from the host. It answers only the first read of each key: later reads go to the file,
 * which other writers (a restored backup, the store plug-in called directly) may have changed.
 */
let startSettings: Map<string, unknown> | null = null;
/** Keys read or written since the start, which the start snapshot no longer answers. */
const settledKeys = new Set<string>();
/**
 * Settings as this run last read or wrote them. The page is their only writer while it runs (a
 * restore reloads it), so a view opening draws with these; it still reads the file after.
 */
const seenSettings = new Map<string, StoredValue>();

/** The store as the host opened it at start, when it did; otherwise opened now. */
async function openStore(): Promise<OpenedStore> {
  const claim = claimStartState("store");
  const start = claim === null ? null : await claim;
  if (start?.store?.ok === true) {
    startSettings = new Map(start.store.value.settings);
    return start.store.value.opened;
  }
  return storeOpen(PLAIN_DATA_FILE_NAME);
}

function store(): Promise<StoreHandle> {
  if (openedStore === null) {
    openedStore = openStore().then((opened) => {
      // The host kept the file but could not read it whole (it moved a damaged file aside).
      if (opened.unreadReason !== null) noteReadFailure(opened.unreadReason);
      return opened.rid;
    });
    openedStore.catch(noteReadFailure);
  }
  return openedStore;
}

/** The save of the file under way, and the one that will carry the changes made meanwhile. */
let saving: Promise<void> | null = null;
let nextSave: Promise<void> | null = null;

/** Test seam: a new run of the plain back end (nothing opened, read or waiting). */
export function resetPlainStoreForTests(): void {
  saving = null;
  nextSave = null;
  openedStore = null;
  unreadReason = null;
  startSettings = null;
  settledKeys.clear();
  seenSettings.clear();
  unsaved.clear();
}

/** Why the plain data file was not read in full this run; null when it was. */
export function plainMapUnreadReason(): string | null {
  return unreadReason;
}

/** Sets every unsaved change and saves the file; on success they are all on disk. */
async function saveUnsaved(): Promise<void> {
  const carried = [...unsaved];
  try {
    const rid = await store();
    for (const [key, value] of carried) await storeSet(rid, key, value);
    await storeSave(rid);
  } catch (reason) {
    saveFailed("plain", reasonOf(reason), saveUnsaved);
    throw reason;
  }
  // A change made while this save ran is left for the next one.
  for (const [key, value] of carried) if (unsaved.get(key) === value) unsaved.delete(key);
  if (unsaved.size === 0) saveSucceeded("plain");
}

function startSave(): Promise<void> {
  const save = saveUnsaved();
  const done = () => {
    if (saving === save) saving = null;
  };
  save.then(done, done);
  saving = save;
  return save;
}

/**
 * Saves the changes not yet on disk, one save of the file at a time: the changes made while one
 * runs all go with the next. Typing into a long note thus writes the file about once per save's
 * duration, not once per key, and every key is still in the save that answers its write.
 */
function saveCoalesced(): Promise<void> {
  if (nextSave !== null) return nextSave;
  if (saving === null) return startSave();
  const next = saving
    .catch(() => undefined)
    .then(() => {
      nextSave = null;
      return startSave();
    });
  nextSave = next;
  return next;
}

/** The store's entries and the changes waiting for a save, as they were before a failed restore. */
async function putBack(rid: StoreHandle, entries: ReadonlyArray<[string, unknown]>, waiting: ReadonlyArray<[string, unknown]>) {
  try {
    await storeClear(rid);
    for (const [key, value] of entries) await storeSet(rid, key, value);
  } catch {
    // The host refuses the store now; the changes below still go with the next save.
  }
  for (const [key, value] of waiting) unsaved.set(key, value);
}

export const plainStoreBackend: DataBackend = {
  locked: false,

  async read(key: string): Promise<StoredValue> {
    if (unsaved.has(key)) return storedValue(unsaved.get(key));
    // A write made while this read is on its way is newer than its answer.
    const seenBefore = seenSettings.get(key);
    let entry;
    try {
      const rid = await store();
      if (startSettings !== null && key.startsWith(SETTING_PREFIX) && !settledKeys.has(key)) {
        settledKeys.add(key);
        entry = { exists: startSettings.has(key), value: startSettings.get(key) };
      } else {
        entry = await storeGet(rid, key);
      }
    } catch (reason) {
      noteReadFailure(reason);
      throw reason;
    }
    const answer = storedValue(entry.exists ? entry.value : undefined);
    if (key.startsWith(SETTING_PREFIX) && seenSettings.get(key) === seenBefore) seenSettings.set(key, answer);
    return answer;
  },

  known(key: string): StoredValue | undefined {
    if (unsaved.has(key)) return storedValue(unsaved.get(key));
    if (!key.startsWith(SETTING_PREFIX)) return undefined;
    const seen = seenSettings.get(key);
    if (seen !== undefined) return seen;
    if (startSettings !== null && !settledKeys.has(key)) return storedValue(startSettings.get(key));
    return undefined;
  },

  async write(key: string, value: unknown): Promise<void> {
    // Moved to the end, so the changes are replayed in the order they were made.
    settledKeys.add(key);
    if (key.startsWith(SETTING_PREFIX)) seenSettings.set(key, storedValue(value));
    unsaved.delete(key);
    unsaved.set(key, value);
    await saveCoalesced();
  },

  async exportMap() {
    let entries: Array<[string, unknown]> = [];
    try {
      entries = await storeEntries(await store());
    } catch (reason) {
      noteReadFailure(reason);
    }
    if (unreadReason !== null) throw new DataLayerError("not-read", unreadReason);
    return { ...Object.fromEntries(entries), ...Object.fromEntries(unsaved) };
  },

  async restoreMap(map) {
    const rid = await store();
    // What the store holds now, to put back if the restored map cannot be saved; null when the
    // store cannot list it (a restore is also the way out of a file that cannot be read).
    let before: Array<[string, unknown]> | null = null;
    try {
      before = await storeEntries(rid);
    } catch {
      before = null;
    }
    const unsavedBefore = [...unsaved];
    // The restored map replaces every change still waiting to be saved.
    unsaved.clear();
    startSettings = null;
    seenSettings.clear();
    try {
      await storeClear(rid);
    } catch {
      // Setting every entry below still leaves the restored keys in place.
    }
    try {
      for (const [key, value] of Object.entries(map)) {
        await storeSet(rid, key, value);
      }
      await storeSave(rid);
    } catch (reason) {
      // Not restored: the store gets its own entries back, so the retried save (and every read
      // meanwhile) carries the map in use, never the restore the user was told failed.
      if (before !== null) await putBack(rid, before, unsavedBefore);
      saveFailed("plain", reasonOf(reason), saveUnsaved);
      throw reason;
    }
    saveSucceeded("plain");
  },
};
