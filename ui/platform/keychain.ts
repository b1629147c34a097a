// The system keychain through the host: one secret per key, kept by the Secret Service.

import { invoke } from "./host";

/** The secret under `key`, or null when there is none. Fails with a HostError. */
export function keychainGet(key: string): Promise<string | null> {
  return invoke<string | null>("keychain_get", { key });
}

/** Fails with a HostError (no keychain, or it refused). */
export async function keychainSet(key: string, value: string): Promise<void> {
  await invoke("keychain_set", { key, value });
}

/** Fails with a HostError, also when there is nothing under `key`. */
export async function keychainDelete(key: string): Promise<void> {
  await invoke("keychain_delete", { key });
}
