// E-mail sign-in and the account record.

import { announceSettingChanged } from "../data/events";
import { getSetting, setSetting } from "../data/settings";
import { getAuthToken, storeAuthToken, USER_SETTING } from "./authToken";
import { apiUrl } from "./config";
import { serviceFetch } from "./serviceFetch";

/** The service's account record, kept unchanged; these are the fields the UI reads. */
export interface AccountRecord {
  id?: string;
  email?: string;
  displayName?: string;
  name?: string;
  [field: string]: unknown;
}

const JSON_HEADERS = { "content-type": "application/json" } as const;

function isRecord(value: unknown): value is AccountRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export async function getCachedUser(): Promise<AccountRecord | null> {
  try {
    const user = await getSetting<unknown>(USER_SETTING, null);
    return isRecord(user) ? user : null;
  } catch {
    return null;
  }
}

/** Fails with a sentence to show, or with the network's own error. */
export async function requestSignInCode(email: string): Promise<void> {
  const response = await serviceFetch(apiUrl("/auth/otp/request"), {
    method: "POST",
    headers: { ...JSON_HEADERS },
    body: JSON.stringify({ email }),
  });
  if (response.status === 429) throw new Error("Too many code requests — wait up to 10 minutes and try again.");
  if (!response.ok) throw new Error(`Couldn't send the code (${response.status}).`);
}

/** Signs in with the e-mailed code; answers the account record. Fails with a sentence to show. */
export async function verifySignInCode(email: string, code: string): Promise<AccountRecord> {
  const response = await serviceFetch(apiUrl("/auth/otp/verify"), {
    method: "POST",
    headers: { ...JSON_HEADERS },
    body: JSON.stringify({ email, code }),
  });
  if (response.status === 401) throw new Error("Invalid or expired code.");
  if (!response.ok) throw new Error(`Sign in failed (${response.status}).`);
  const body = await response.json();
  const token = isRecord(body) ? body.access_token : undefined;
  if (typeof token !== "string" || token === "") throw new Error("Sign in failed — no token returned.");
  await storeAuthToken(token);
  const user: AccountRecord = isRecord(body) && isRecord(body.user) ? body.user : { id: "", email };
  await setSetting(USER_SETTING, user);
  void refreshAccount();
  return user;
}

/** Re-reads the account from the service; null when signed out or on any failure. */
export async function refreshAccount(): Promise<AccountRecord | null> {
  try {
    const token = await getAuthToken();
    if (token === null) return null;
    const response = await serviceFetch(apiUrl("/account/me"), {
      method: "GET",
      headers: { authorization: `Bearer ${token}` },
    });
    if (!response.ok) return null;
    const user = await response.json();
    if (!isRecord(user)) return null;
    // A sign-out (or another sign-in) while the answer was on its way wins over it.
    if ((await getAuthToken()) !== token) return null;
    await setSetting(USER_SETTING, user);
    announceSettingChanged(USER_SETTING);
    return user;
  } catch {
    return null;
  }
}

/** Changes account fields (e.g. {displayName}); true once saved and re-read. */
export async function updateAccount(fields: Record<string, unknown>): Promise<boolean> {
  try {
    const token = await getAuthToken();
    if (token === null) return false;
    const response = await serviceFetch(apiUrl("/account/me"), {
      method: "PATCH",
      headers: { ...JSON_HEADERS, authorization: `Bearer ${token}` },
      body: JSON.stringify(fields),
    });
    if (!response.ok) return false;
    await refreshAccount();
    return true;
  } catch {
    return false;
  }
}
