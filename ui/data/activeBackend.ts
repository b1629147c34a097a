// Picks the back end for every call: the run's encrypted state decides, once per run.

import { isDesktop } from "../platform/host";
import { browserStorageBackend } from "./browserStorageBackend";
import type { DataBackend } from "./dataBackend";
import { encryptedBackend } from "./encryptedBackend";
import { encryptedState } from "./encryptedState";
import { withHeldWrites } from "./heldWrites";
import { plainStoreBackend } from "./plainStoreBackend";

export async function activeBackend(): Promise<DataBackend> {
  const state = await encryptedState();
  if (state.active) return withHeldWrites(encryptedBackend(state));
  return withHeldWrites(isDesktop ? plainStoreBackend : browserStorageBackend);
}
