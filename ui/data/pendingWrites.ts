// Data writes still on their way to the host. Closing the window waits for them: a change made
// just before (a setting, a record, the encrypted map's coalesced save) must not be lost.

import { onQuitRequested } from "../platform/window";
import { flushEncryptedSave } from "./encryptedWriter";
import { whenSaved } from "./saveStatus";

const inFlight = new Set<Promise<unknown>>();
const heldBack = new Set<() => void>();

/** Keeps `write` in view until it settles; answers it unchanged. */
export function trackWrite<T>(write: Promise<T>): Promise<T> {
  inFlight.add(write);
  const forget = () => inFlight.delete(write);
  write.then(forget, forget);
  return write;
}

/**
 * Registers `flush` of a writer that holds changes back for a while (a draft written after a pause
 * in typing): `settleWrites` asks it to begin its write at once. Answers the unregister call.
 */
export function holdsBackWrites(flush: () => void): () => void {
  heldBack.add(flush);
  return () => heldBack.delete(flush);
}

/**
 * Resolves once every write begun so far, or held back by a registered writer, has reached the
 * host, the encrypted map's pending save included. Never fails: a write that failed is as settled
 * as it will get.
 */
export async function settleWrites(): Promise<void> {
  for (const flush of heldBack) flush();
  // Writes begun while waiting (a write that triggers another) are waited for too.
  while (inFlight.size > 0) await Promise.allSettled([...inFlight]);
  await flushEncryptedSave().catch(() => undefined);
}

/**
 * Resolves once every change made so far is on disk: the writes under way have settled and no
 * save is still failing (a failing one is being retried; this waits for it to succeed). A page
 * reload waits for this, since the new page reads the map from disk.
 */
export async function everyChangeSaved(): Promise<void> {
  await settleWrites();
  await whenSaved();
}

// The host ending the run (SIGTERM) waits for the writes under way and those held back, so a
// keystroke made just before is on disk when the process goes.
onQuitRequested(settleWrites);
