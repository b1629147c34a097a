// The single writer of the encrypted data file. Changes are coalesced for a quiet period and
// then the whole map is sent; writes are queued so that two saves never overlap at the host,
// which shares one temporary file between them. A failed save is reported and retried with
// growing pauses until the map reaches the disk.
//
// The map's text is put together from the text of each key's value, kept from the save before:
// only the keys written since are serialised again. A pause in typing in a long note then costs
// the page the note list's text and one join, not a walk over every record of a 5 MB map.

import { encSave } from "../platform/enc";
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

/** Per map (a restore or an unlock brings another one), the JSON text of each key's value as last saved. */
const savedTexts = new WeakMap<DataMap, Map<string, string>>();

/** `key` of `map` was written (every key, when not given): its text is made again at the next save. */
function forgetText(map: DataMap, key?: string): void {
  if (key === undefined) savedTexts.delete(map);
  else savedTexts.get(map)?.delete(key);
}

/** The map as JSON, the same text `JSON.stringify(map)` gives, serialising only the keys written since the last save. */
function mapText(map: DataMap): string {
  let texts = savedTexts.get(map);
  if (texts === undefined) {
    texts = new Map();
    savedTexts.set(map, texts);
  }
  const keys = Object.keys(map);
  const parts: string[] = [];
  for (const key of keys) {
    let text = texts.get(key);
    if (text === undefined) {
      // A value JSON leaves out (undefined) leaves its key out too.
      text = (JSON.stringify(map[key]) as string | undefined) ?? "";
      texts.set(key, text);
    }
    if (text !== "") parts.push(`${JSON.stringify(key)}:${text}`);
  }
  if (texts.size > keys.length) for (const key of texts.keys()) if (!Object.hasOwn(map, key)) texts.delete(key);
  return `{${parts.join(",")}}`;
}

function enqueueWrite(map: DataMap): Promise<void> {
  lastMap = map;
  // The text is taken when the write starts, so a queued write carries every change made meanwhile.
  const write = writeQueue.then(() => encSave(mapText(map)));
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
  forgetText(map, writtenKey);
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
  forgetText(map);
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
