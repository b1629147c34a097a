// The map held in memory, decrypted once per run and written back whole by the coalescing writer.

import type { DataBackend, StoredValue } from "./dataBackend";
import { storedValue } from "./dataBackend";
import type { EncryptedState } from "./encryptedState";
import {
  cancelScheduledEncryptedSave,
  flushEncryptedSave,
  scheduleEncryptedSave,
  writeEncryptedNow,
} from "./encryptedWriter";

export function encryptedBackend(state: EncryptedState): DataBackend {
  return {
    locked: state.locked,

    async read(key: string): Promise<StoredValue> {
      return storedValue(Object.hasOwn(state.map, key) ? state.map[key] : undefined);
    },

    known(key: string): StoredValue | undefined {
      // While locked the map is empty, not the user's data.
      return state.locked ? undefined : storedValue(Object.hasOwn(state.map, key) ? state.map[key] : undefined);
    },

    async write(key: string, value: unknown): Promise<void> {
      state.map[key] = value;
      scheduleEncryptedSave(state.map, key);
    },

    async exportMap() {
      await flushEncryptedSave();
      return { ...state.map };
    },

    async restoreMap(map) {
      // A scheduled save still holds the map being replaced; letting it fire would undo the restore.
      cancelScheduledEncryptedSave();
      const previous = state.map;
      state.map = { ...map };
      try {
        await writeEncryptedNow(state.map);
      } catch (reason) {
        // Not restored: the map in use stays in charge, and it (with the change its dropped save
        // held) is what the writer saves and retries, never the restore the user was told failed.
        state.map = previous;
        writeEncryptedNow(previous).catch(() => undefined);
        throw reason;
      }
    },
  };
}
