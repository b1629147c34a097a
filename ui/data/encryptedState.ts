// Which way the data map is kept in this run, decided once on first use and shared by all
// calls until the cache is reset (after turning encryption on or unlocking).

import { appDataEntryExists } from "../platform/appData";
import type { EncStatus } from "../platform/enc";
import { ENCRYPTED_DATA_FILE_NAME, encLoad, encStatus } from "../platform/enc";
import { isDesktop } from "../platform/host";
import type { Reading } from "../platform/startState";
import { claimStartState } from "../platform/startState";
import type { DataMap } from "./dataMap";
import { parseDataMap } from "./dataMap";
import { heldAsLoaded } from "./encryptedWriter";
import { announceStoreLocked, raiseToast } from "./events";

export interface EncryptedState {
  /** The encrypted back end is in use (also while locked). */
  readonly active: boolean;
  /** The encrypted data file exists but cannot be read on this machine. */
  readonly locked: boolean;
  /** The decrypted map, empty while locked. Replaced whole by a restore. */
  map: DataMap;
  /** The host's sentence about something it set aside at start (see EncStatus.notice). */
  readonly notice?: string;
}

let cachedState: Promise<EncryptedState> | null = null;
/** The state once computed, for callers that cannot wait; null until then. */
let settledState: EncryptedState | null = null;
/** Tells a computation that finished after a reset that its answer is no longer wanted. */
let generation = 0;
let lastLocked = false;
let noticeShown = false;

function valueOf<T>(reading: Reading<T>): T {
  if (reading.ok) return reading.value;
  throw new Error(reading.error);
}

const notEncrypted = (): EncryptedState => ({ active: false, locked: false, map: {} });
const locked = (): EncryptedState => ({ active: true, locked: true, map: {} });

/**
 * Whenever the encrypted file exists (or might) and its map cannot be read, the run is locked
 * rather than plain: writing to the plain file beside an encrypted one would fork the user's
 * data, since later runs read only the encrypted file.
 */
async function computeEncryptedState(): Promise<EncryptedState> {
  if (!isDesktop) return notEncrypted();
  // The first computation of a run takes what the host handed over at start.
  const claim = claimStartState("encryption");
  const start = claim === null ? null : await claim;
  let status: EncStatus;
  try {
    status = start === null ? await encStatus() : valueOf(start.encryption);
  } catch {
    // The host could not answer (e.g. a broken keychain); look for the file ourselves.
    try {
      return (await appDataEntryExists(ENCRYPTED_DATA_FILE_NAME)) ? locked() : notEncrypted();
    } catch {
      // Could not look either: refusing edits is recoverable, a forked data map is not.
      return locked();
    }
  }
  if (!status.encrypted) return status.notice === undefined ? notEncrypted() : { ...notEncrypted(), notice: status.notice };
  if (!status.unlocked) return locked();
  try {
    const text = start?.dataMap === undefined ? await encLoad() : valueOf(start.dataMap);
    const map = parseDataMap(text);
    heldAsLoaded(map);
    return { active: true, locked: false, map };
  } catch {
    // A key that does not fit the file, or unreadable contents: the recovery code repairs it.
    return locked();
  }
}

/** The state of this run, computed on first use; concurrent first callers share one computation. */
export function encryptedState(): Promise<EncryptedState> {
  if (cachedState === null) {
    const ownGeneration = generation;
    cachedState = computeEncryptedState().then((state) => {
      if (ownGeneration === generation) {
        settledState = state;
        lastLocked = state.locked;
        if (state.locked) announceStoreLocked();
        // Told once per run: the state is computed again only after a reset, in the same run.
        if (state.notice !== undefined && !noticeShown) {
          noticeShown = true;
          raiseToast({ body: state.notice });
        }
      }
      return state;
    });
  }
  return cachedState;
}

/** Synchronous: the state of this run when it has been computed, else null. */
export function settledEncryptedState(): EncryptedState | null {
  return settledState;
}

/** Synchronous: whether the state last computed came out locked. */
export function lastKnownLocked(): boolean {
  return lastLocked;
}

/** Forgets the computed state; the next call asks the host again. */
export function resetEncryptedStateCache(): void {
  cachedState = null;
  settledState = null;
  generation += 1;
  lastLocked = false;
}

/** Waits for the state and answers whether it is locked. */
export async function isStoreLocked(): Promise<boolean> {
  return (await encryptedState()).locked;
}
