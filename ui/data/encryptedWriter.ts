// The single writer of the encrypted data file. Changes are coalesced for a quiet period and
// then saved; writes are queued so that two saves never overlap at the host, which shares one
// temporary file between them. A failed save is reported and retried with growing pauses until
// the map reaches the disk.
//
// The first save of a map sends it whole (unless the map is the one the host loaded, which it
// keeps); the host keeps it and answers the name it holds it under. Later saves send only the keys written since, under that name, and the host lays them
// over the map it holds before encrypting the whole: a pause in typing in a long note costs the
// page the note list's text, not the text of a 5 MB map and its copy to the host. When the host
// holds no map under that name (another map was saved, the data was locked), the map goes whole.

import { encSave, encSaveChanges } from "../platform/enc";
import type { DataMap } from "./dataMap";
import { saveFailed, saveSucceeded } from "./saveStatus";

export const ENCRYPTED_SAVE_DELAY_MS = 300;

let pendingMap: DataMap | null = null;
let timer: ReturnType<typeof setTimeout> | null = null;
/** The last queued write, its failure already absorbed so the queue keeps going. */
let writeQueue: Promise<void> = Promise.resolve();

/** The map the last write carried: a retry writes it again with every change made since. */
let lastMap: DataMap | null = null;

function failureText(reason: unknown): string {
  return reason instanceof Error ? reason.message : String(reason);
}

/** What the host holds of a map: the name of its last save, and the keys written since that save's text was taken. */
interface Held {
  /** Null while no save of the map is known to be held (none answered a name yet). */
  name: string | null;
  written: Set<string>;
}

/** Per map (a restore or an unlock brings another one); no entry: the next save is whole. */
const held = new WeakMap<DataMap, Held>();

/** The name the host holds the map it last loaded under, until the next whole save. */
const LOADED_MAP_NAME = "loaded";

/** `map` is the one the host just loaded: its first save can send only its changes. */
export function heldAsLoaded(map: DataMap): void {
  held.set(map, { name: LOADED_MAP_NAME, written: new Set() });
}

/** `key` of `map` was written (every key, when not given: the map goes whole at the next save). */
function noteWritten(map: DataMap, key?: string): void {
  if (key === undefined) held.delete(map);
  else held.get(map)?.written.add(key);
}

/** The JSON text of each written key's value, and the written keys that no longer have one. */
function changesOf(map: DataMap, keys: ReadonlySet<string>): { values: Record<string, string>; removed: string[] } {
  const values: Record<string, string> = {};
  const removed: string[] = [];
  for (const key of keys) {
    // A value JSON leaves out (undefined) leaves its key out of the map too.
    const text = Object.hasOwn(map, key) ? (JSON.stringify(map[key]) as string | undefined) : undefined;
    if (text === undefined) removed.push(key);
    else values[key] = text;
  }
  return { values, removed };
}

/** One save of `map`: its changes when the host holds it, else the whole map. */
async function saveMap(map: DataMap): Promise<void> {
  const last = held.get(map);
  // Keys written from here on go with the next save.
  const next: Held = { name: last?.name ?? null, written: new Set() };
  held.set(map, next);
  if (last?.name != null) {
    const { values, removed } = changesOf(map, last.written);
    try {
      await encSaveChanges(last.name, values, removed);
      return;
    } catch {
      // The host holds another map or none, or could not save: the whole map goes instead.
    }
  }
  const stillThis = () => held.get(map) === next;
  if (stillThis()) next.name = null;
  try {
    const name = await encSave(JSON.stringify(map));
    if (stillThis()) next.name = name;
  } catch (reason) {
    if (stillThis()) held.delete(map);
    throw reason;
  }
}

function enqueueWrite(map: DataMap): Promise<void> {
  lastMap = map;
  // The text is taken when the write starts, so a queued write carries every change made meanwhile.
  const write = writeQueue.then(() => saveMap(map));
  writeQueue = write.catch(() => undefined);
  write.then(
    () => {
      // A later write of another map (a restore) is what decides then.
      if (lastMap === map) saveSucceeded("encrypted");
    },
    (reason: unknown) => {
      if (lastMap === map) saveFailed("encrypted", failureText(reason), retryLastWrite);
    },
  );
  return write;
}

function retryLastWrite(): Promise<void> {
  // A save scheduled meanwhile carries the same map; it need not wait for its timer.
  cancelTimer();
  pendingMap = null;
  return lastMap === null ? Promise.resolve() : enqueueWrite(lastMap);
}

function cancelTimer(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
}

/**
 * Saves `map` once no further change has come for the delay; the latest map wins. `writtenKey` is
 * the key just changed in it; without it, every key is taken as changed.
 */
export function scheduleEncryptedSave(map: DataMap, writtenKey?: string): void {
  noteWritten(map, writtenKey);
  pendingMap = map;
  cancelTimer();
  timer = setTimeout(() => {
    timer = null;
    const map = pendingMap;
    pendingMap = null;
    // A failure is reported and retried by enqueueWrite.
    if (map !== null) enqueueWrite(map).catch(() => undefined);
  }, ENCRYPTED_SAVE_DELAY_MS);
}

/** Drops a scheduled save without writing it. */
export function cancelScheduledEncryptedSave(): void {
  cancelTimer();
  pendingMap = null;
}

/** Writes `map` now, after any write already under way; fails with the host's error. */
export function writeEncryptedNow(map: DataMap): Promise<void> {
  noteWritten(map);
  return enqueueWrite(map);
}

/** Writes a scheduled save at once and waits for it; its failure is passed on. */
export async function flushEncryptedSave(): Promise<void> {
  cancelTimer();
  const map = pendingMap;
  pendingMap = null;
  if (map === null) {
    await writeQueue;
    return;
  }
  await enqueueWrite(map);
}
