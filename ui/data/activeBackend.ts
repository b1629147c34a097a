// Picks the back end for every call: the run's encrypted state decides, once per run.

import { isDesktop } from "../platform/host";
import { browserStorageBackend } from "./browserStorageBackend";
import type { DataBackend } from "./dataBackend";
import { encryptedBackend } from "./encryptedBackend";
import type { EncryptedState } from "./encryptedState";
import { encryptedState, settledEncryptedState } from "./encryptedState";
import { withHeldWrites } from "./heldWrites";
import { plainStoreBackend } from "./plainStoreBackend";

function backendFor(state: EncryptedState): DataBackend {
  if (state.active) return withHeldWrites(encryptedBackend(state));
  return withHeldWrites(isDesktop ? plainStoreBackend : browserStorageBackend);
}

export async function activeBackend(): Promise<DataBackend> {
  return backendFor(await encryptedState());
}

/** The back end when this run has already decided it, without waiting; null before. */
export function activeBackendNow(): DataBackend | null {
  const state = settledEncryptedState();
  return state === null ? null : backendFor(state);
}
