// The whole data map at once, for backups, restores and turning encryption on. Unlike single
// reads and writes, these pass failures on to the caller.

import { activeBackend } from "./activeBackend";
import type { DataMap } from "./dataMap";
import { DataLayerError } from "./errors";

/**
 * A copy of the whole data map. Fails while locked and when the plain file was not read in full:
 * a copy of nothing must not pass for a copy of the user's data. A failed encrypted save is
 * passed on too.
 */
export async function exportAll(): Promise<DataMap> {
  const backend = await activeBackend();
  if (backend.locked) {
    throw new DataLayerError("store-locked", "the data is locked — unlock it with your recovery code first");
  }
  return backend.exportMap();
}

/** Replaces the whole data map; the caller reloads the page afterwards. */
export async function restoreAll(map: DataMap): Promise<void> {
  const backend = await activeBackend();
  if (backend.locked) {
    throw new DataLayerError("store-locked", "unlock with your recovery code before restoring");
  }
  await backend.restoreMap(map);
}
