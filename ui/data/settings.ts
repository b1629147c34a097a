// Settings: the data map's "setting." keys, each write announced with `korvane:setting`.

import { activeBackend, activeBackendNow } from "./activeBackend";
import { SETTING_PREFIX } from "./dataMap";
import { announceSettingChanged } from "./events";
import { trackWrite } from "./pendingWrites";

/** The setting's stored value, or `fallback` (never written back). */
export async function getSetting<T>(key: string, fallback: T): Promise<T> {
  const backend = await activeBackend();
  if (backend.locked) return fallback;
  try {
    const stored = await backend.read(SETTING_PREFIX + key);
    return stored.found ? (stored.value as T) : fallback;
  } catch {
    return fallback;
  }
}

/**
 * What `getSetting` would answer, when the run holds it in memory (read or written before, or
 * handed over at start); undefined when only a read can tell.
 */
export function knownSetting<T>(key: string, fallback: T): { value: T } | undefined {
  const backend = activeBackendNow();
  if (backend === null || backend.locked) return undefined;
  const stored = backend.known(SETTING_PREFIX + key);
  if (stored === undefined) return undefined;
  return { value: stored.found ? (stored.value as T) : fallback };
}

/** Stores a setting (not while locked) and always announces it with `korvane:setting`. */
export function setSetting(key: string, value: unknown): Promise<void> {
  return trackWrite(storeSetting(key, value));
}

async function storeSetting(key: string, value: unknown): Promise<void> {
  const backend = await activeBackend();
  if (!backend.locked) {
    try {
      await backend.write(SETTING_PREFIX + key, value);
    } catch {
      // Announced anyway: listeners re-read and find the old value.
    }
  }
  announceSettingChanged(key);
}
