// Custody of the sign-in token: the keychain entry "jwt" inside the desktop host, the setting
// "auth.jwt" in the browser build. Reads never fail outward: trouble reads as "signed out".

import { getSetting, setSetting } from "../data/settings";
import { isDesktop } from "../platform/host";
import { keychainDelete, keychainGet, keychainSet } from "../platform/keychain";

export const TOKEN_SETTING = "auth.jwt";
export const USER_SETTING = "auth.user";
const KEYCHAIN_KEY = "jwt";

function nonBlank(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

async function desktopToken(): Promise<string | null> {
  const kept = nonBlank(await keychainGet(KEYCHAIN_KEY));
  if (kept !== null) return kept;
  // A token left in the setting by an older run moves to the keychain once.
  const legacy = nonBlank(await getSetting<unknown>(TOKEN_SETTING, ""));
  if (legacy === null) return null;
  await keychainSet(KEYCHAIN_KEY, legacy);
  await setSetting(TOKEN_SETTING, "");
  return legacy;
}

export async function getAuthToken(): Promise<string | null> {
  try {
    if (isDesktop) return await desktopToken();
    return nonBlank(await getSetting<unknown>(TOKEN_SETTING, ""));
  } catch {
    return null;
  }
}

/** Fails with the keychain's or the data layer's error. */
export async function storeAuthToken(token: string): Promise<void> {
  if (isDesktop) await keychainSet(KEYCHAIN_KEY, token);
  else await setSetting(TOKEN_SETTING, token);
}

/** Forgets the session locally; the service is not asked. */
export async function signOut(): Promise<void> {
  if (isDesktop) {
    try {
      await keychainDelete(KEYCHAIN_KEY);
    } catch {
      // Nothing to delete, or no keychain: signed out either way.
    }
  }
  await setSetting(TOKEN_SETTING, "");
  await setSetting(USER_SETTING, null);
}
