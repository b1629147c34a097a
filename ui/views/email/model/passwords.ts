// Mail account passwords: in the system keyring of the desktop host, under "email.secret." and the
// account id; never in the data map. Outside the desktop host (the browser build) they are a
// setting of the same key, the only place there is.

import { getSetting, setSetting } from "../../../data/settings";
import { isDesktop } from "../../../platform/host";
import { keychainDelete, keychainGet, keychainSet } from "../../../platform/keychain";

export const SECRET_PREFIX = "email.secret.";

export function secretKey(accountId: string): string {
  return SECRET_PREFIX + accountId;
}

/** The host's sentence for a failure (host errors arrive as Error or as bare text). */
function reasonText(reason: unknown): string {
  if (reason instanceof Error && reason.message !== "") return reason.message;
  return typeof reason === "string" && reason !== "" ? reason : "unknown error";
}

/** The keyring refused to store a password; the account is not saved with it. */
export class PasswordStoreError extends Error {}

/**
 * The stored password, or "". In the desktop host a password left in the old setting is moved
 * into the keyring and the setting emptied.
 */
export async function readPassword(accountId: string): Promise<string> {
  const key = secretKey(accountId);
  if (!isDesktop) {
    const stored = await getSetting<unknown>(key, "");
    return typeof stored === "string" ? stored : "";
  }
  try {
    const kept = await keychainGet(key);
    if (kept !== null && kept.trim() !== "") return kept;
  } catch {
    // A keyring that cannot be read gives no password; the old setting may still hold one.
  }
  const old = await getSetting<unknown>(key, "");
  if (typeof old !== "string" || old.trim() === "") return "";
  try {
    await keychainSet(key, old);
    await setSetting(key, "");
  } catch {
    // Left where it was until the keyring takes it.
  }
  return old;
}

/** Stores the password (an empty one removes it). Fails with PasswordStoreError when the keyring refuses. */
export async function writePassword(accountId: string, password: string): Promise<void> {
  const key = secretKey(accountId);
  if (!isDesktop) {
    await setSetting(key, password);
    return;
  }
  try {
    if (password === "") await keychainDelete(key);
    else await keychainSet(key, password);
  } catch (reason) {
    throw new PasswordStoreError(reasonText(reason));
  }
  const old = await getSetting<unknown>(key, "");
  if (typeof old === "string" && old !== "") await setSetting(key, "");
}

/** Removes the password; a keyring failure is ignored and the old setting emptied all the same. */
export async function deletePassword(accountId: string): Promise<void> {
  const key = secretKey(accountId);
  if (isDesktop) {
    try {
      await keychainDelete(key);
    } catch {
      // Nothing better to offer; the account is gone either way.
    }
  }
  await setSetting(key, "");
}

/** Which keyring the password note names, by the system the app runs on. */
export type KeyringKind = "mac" | "windows" | "linux";

export function keyringKind(platform: string): KeyringKind {
  if (/mac/i.test(platform)) return "mac";
  if (/win/i.test(platform)) return "windows";
  return "linux";
}
