// Turning encryption on for the current data map without losing a change made meanwhile: the
// map is copied first and handed to the host, so every write made from the start of the switch is
// held and made again on the encrypted back end once it is in use.

import { encEnable, encReplaceUnreadable } from "../platform/enc";
import type { DataMap } from "./dataMap";
import { activeBackend } from "./activeBackend";
import { encryptedState, resetEncryptedStateCache } from "./encryptedState";
import { heldWrites, startHoldingWrites, stopHoldingWrites } from "./heldWrites";
import { settleWrites } from "./pendingWrites";
import { exportAll } from "./wholeMap";

/** The switch under way, which a second call joins. */
let switching: Promise<string> | null = null;

/**
 * Encrypts the whole data map and switches this run to the encrypted back end; answers the
 * recovery code. Fails without changing anything when the map cannot be read whole (a plain
 * file that could not be read, a locked store) or when the host refuses. A call made while a
 * switch is under way (a Settings view opened again meanwhile) joins it: a second switch would
 * drop the writes the first is holding.
 */
export function turnOnEncryption(): Promise<string> {
  switching ??= switchOn().finally(() => {
    switching = null;
  });
  return switching;
}

async function switchOn(): Promise<string> {
  startHoldingWrites();
  try {
    // Writes begun before the switch reach the plain file before it is copied.
    await settleWrites();
    const code = await encEnable(JSON.stringify(await exportAll()));
    resetEncryptedStateCache();
    const encrypted = await activeBackend();
    const held = heldWrites();
    if (held !== null && !encrypted.locked) {
      // Writes made while replaying are held too and seen by this loop, latest value per key.
      for (const [key, value] of held) await encrypted.write(key, value).catch(() => undefined);
    }
    return code;
  } finally {
    stopHoldingWrites();
  }
}

/**
 * Restores `map` over an encrypted file this run cannot read (the run is locked): the host keeps
 * the unreadable file aside and encrypts `map` under a new key. Answers the new recovery code.
 * Fails when the run is not locked (a readable map is restored with restoreAll).
 */
export async function restoreOverUnreadable(map: DataMap): Promise<string> {
  if (!(await encryptedState()).locked) {
    throw new Error("the data is not locked — restore it the usual way");
  }
  const code = await encReplaceUnreadable(JSON.stringify(map));
  resetEncryptedStateCache();
  return code;
}
