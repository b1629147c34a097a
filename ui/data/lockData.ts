// Locking the encrypted data while the app runs: the machine is put back where a locked start
// finds it (the encrypted file, no data key in the keychain), so only the recovery code opens the
// data again. The code is checked against the file first: a user who has lost it is never locked
// out of their own data by a command.

import { encUnlockRecovery } from "../platform/enc";
import { keychainDelete } from "../platform/keychain";
import { encryptedState } from "./encryptedState";
import { settleWrites } from "./pendingWrites";
import { unsavedReason } from "./saveStatus";

/** The keychain entry the host keeps the data key under. */
const DATA_KEY_ENTRY = "data-key";

/** Whether this run's data can be locked: encryption is on and the data is open. */
export async function canLockData(): Promise<boolean> {
  const state = await encryptedState();
  return state.active && !state.locked;
}

/**
 * Saves every change, checks `recoveryCode` against the encrypted file and then removes this
 * machine's data key. The caller reloads the page, which starts locked. Fails, changing nothing,
 * when the data is not encrypted and open, a change cannot be saved, or the code does not fit.
 */
export async function lockData(recoveryCode: string): Promise<void> {
  if (!(await canLockData())) throw new Error("only encrypted data that is open can be locked");
  await settleWrites();
  // A change that could not be saved would be lost with the key: the lock waits for it.
  const unsaved = unsavedReason();
  if (unsaved !== null) throw new Error(unsaved);
  // Opening the file with the code stores the same key again: nothing changes when it fits.
  await encUnlockRecovery(recoveryCode.trim());
  await keychainDelete(DATA_KEY_ENTRY);
}
