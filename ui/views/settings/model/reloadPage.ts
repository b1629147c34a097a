// After unlocking, restoring or resetting, every view starts again from the data layer.

import { everyChangeSaved } from "../../../data/pendingWrites";

/** Delay that lets the user read the "reloading…" note first. */
export const RELOAD_DELAY_MS = 900;

/**
 * Reloads once every change made so far is on disk: the new page reads the map from disk, so a
 * change still waiting for its save (the encrypted map's is coalesced) would be lost.
 */
export async function reloadPage(): Promise<void> {
  await everyChangeSaved();
  window.location.reload();
}
