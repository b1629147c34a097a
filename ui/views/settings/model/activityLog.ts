// The settings activity log (the view calls it its cache): newest first, capped, kept as work data.

import { newId } from "../../../data/ids";
import { loadValue, saveValue } from "../../../data/workData";

export const ACTIVITY_LOG_KEY = "settings.cache.log";
export const ACTIVITY_LOG_CAP = 500;
export const ACTIVITY_LOG_EVENT = "korvane:settings-cache-changed";

export interface ActivityEntry {
  id: string;
  /** Milliseconds since 1970. */
  at: number;
  label: string;
}

function announceLogChanged(): void {
  try {
    window.dispatchEvent(new Event(ACTIVITY_LOG_EVENT));
  } catch {
    // A listener's trouble is not the writer's.
  }
}

/** The stored log; anything that is not a list reads as empty. */
export async function readActivityLog(): Promise<unknown[]> {
  const stored = await loadValue<unknown>(ACTIVITY_LOG_KEY, []);
  return Array.isArray(stored) ? stored : [];
}

/** The last entry being written: each write reads the log the one before it wrote. */
let logWrites: Promise<void> = Promise.resolve();

async function prepend(entry: ActivityEntry): Promise<void> {
  try {
    const log = [entry, ...(await readActivityLog())].slice(0, ACTIVITY_LOG_CAP);
    await saveValue(ACTIVITY_LOG_KEY, log);
    announceLogChanged();
  } catch {
    // Logging never gets in the way of what was logged.
  }
}

/** Puts `label` in front of the log, keeping the newest entries. Never fails. */
export function logActivity(label: string): Promise<void> {
  const entry: ActivityEntry = { id: newId("act"), at: Date.now(), label };
  logWrites = logWrites.then(() => prepend(entry));
  return logWrites;
}

/** Empties the log (after the entries being written) and tells the cache row. */
export function clearActivityLog(): Promise<void> {
  const cleared = logWrites.then(async () => {
    await saveValue(ACTIVITY_LOG_KEY, []);
    announceLogChanged();
  });
  logWrites = cleared.catch(() => undefined);
  return cleared;
}

/** Subscribes to log changes; answers the unsubscribe. */
export function onActivityLogChanged(listener: () => void): () => void {
  const handle = (): void => listener();
  window.addEventListener(ACTIVITY_LOG_EVENT, handle);
  return () => window.removeEventListener(ACTIVITY_LOG_EVENT, handle);
}

/** "0 KB" when empty, bytes below 1 KiB, otherwise KiB with one decimal. */
export function formatCacheSize(chars: number): string {
  if (chars === 0) return "0 KB";
  if (chars < 1024) return `${chars} B`;
  return `${(chars / 1024).toFixed(1)} KB`;
}
