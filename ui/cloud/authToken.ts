// Custody of the sign-in token: the keychain entry "jwt" inside the desktop host, the setting
// "auth.jwt" in the browser build. Reads never fail outward: trouble reads as "signed out".

import { getSetting, setSetting } from "../data/settings";
import { invoke, isDesktop } from "../platform/host";

export const TOKEN_SETTING = "auth.jwt";
export const USER_SETTING = "auth.user";
const KEYCHAIN_KEY = "jwt";

function nonBlank(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

async function desktopToken(): Promise<string | null> {
  const kept = nonBlank(await invoke<string | null>("keychain_get", { key: KEYCHAIN_KEY }));
  if (kept !== null) return kept;
  // A token left in the setting by an older run moves to the keychain once.
  const legacy = nonBlank(await getSetting<unknown>(TOKEN_SETTING, ""));
  if (legacy === null) return null;
  await invoke("keychain_set", { key: KEYCHAIN_KEY, value: legacy });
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
  if (isDesktop) await invoke("keychain_set", { key: KEYCHAIN_KEY, value: token });
  else await setSetting(TOKEN_SETTING, token);
}

/** Forgets the session locally; the service is not asked. */
export async function signOut(): Promise<void> {
  if (isDesktop) {
    try {
      await invoke("keychain_delete", { key: KEYCHAIN_KEY });
    } catch {
      // Nothing to delete, or no keychain: signed out either way.
    }
  }
  await setSetting(TOKEN_SETTING, "");
  await setSetting(USER_SETTING, null);
}
