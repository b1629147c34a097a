// Work data: the records and state each view keeps under its own keys of the data map.
// Reads never fail (a failure gives the default); writes are silent.

import { activeBackend } from "./activeBackend";
import { announceWorkData } from "./events";
import { trackWrite } from "./pendingWrites";

/**
 * The work data stored under `key`, or `fallback`, which is then stored (so seed data is written
 * once). While the store is locked the answer is an empty list whatever `fallback` is: the call
 * serves lists of records, and an empty list shows "nothing yet" without inventing data.
 */
export async function loadValue<T>(key: string, fallback: T): Promise<T> {
  const backend = await activeBackend();
  if (backend.locked) return [] as T;
  try {
    const stored = await backend.read(key);
    // The stored value is trusted to have the shape its own view wrote.
    if (stored.found) return stored.value as T;
  } catch {
    return fallback;
  }
  try {
    await backend.write(key, fallback);
  } catch {
    // The default is still the right answer for this read.
  }
  return fallback;
}

/**
 * The work data stored under `key`, or undefined when nothing is (also while locked, and when the
 * read fails). Unlike `loadValue` it never stores anything: for readers that are not the key's view.
 */
export async function peekValue(key: string): Promise<unknown> {
  try {
    const backend = await activeBackend();
    if (backend.locked) return undefined;
    const stored = await backend.read(key);
    return stored.found ? stored.value : undefined;
  } catch {
    return undefined;
  }
}

/** Stores work data and announces it (`korvane:work-data`); dropped while locked, failures are silent. */
export function saveValue(key: string, value: unknown): Promise<void> {
  return trackWrite(storeValue(key, value));
}

async function storeValue(key: string, value: unknown): Promise<void> {
  const backend = await activeBackend();
  if (backend.locked) return;
  announceWorkData(key, value);
  try {
    await backend.write(key, value);
  } catch {
    // Silent: a later write saves again.
  }
}
