// Typed calls of the host's key-value store plug-in (one JSON file of keys to values in the
// app data folder). All of them fail with a HostError; the data layer decides what that means.

import { invoke } from "./host";

/** Handle of an opened store file (the host names it by its file name), valid for the run. */
export type StoreHandle = string;

export interface OpenedStore {
  rid: StoreHandle;
  /**
   * The host's reason when it opened the store without reading the whole file (a damaged file it
   * moved aside and kept); null when the file was read whole or did not exist.
   */
  unreadReason: string | null;
}

/** Fails with the host's reason when the file exists but cannot be read. */
export async function storeOpen(path: string): Promise<OpenedStore> {
  // Saving is explicit after each write, so the plug-in's own timer stays off.
  const answer = await invoke<{ rid: string; movedAside?: unknown; unreadReason?: unknown }>("plugin:store|load", {
    path,
    autoSave: false,
  });
  return openedStoreFrom(answer);
}

/** What plugin:store|load answered, as an OpenedStore. */
export function openedStoreFrom(answer: { rid: string; movedAside?: unknown; unreadReason?: unknown }): OpenedStore {
  let unreadReason: string | null = null;
  if (typeof answer.unreadReason === "string" && answer.unreadReason !== "") unreadReason = answer.unreadReason;
  else if (typeof answer.movedAside === "string" && answer.movedAside !== "") {
    unreadReason = `the data file could not be read and was kept as ${answer.movedAside}`;
  }
  return { rid: answer.rid, unreadReason };
}

export interface StoreEntry {
  exists: boolean;
  value: unknown;
}

export async function storeGet(rid: StoreHandle, key: string): Promise<StoreEntry> {
  const answer = await invoke<Partial<StoreEntry> | null>("plugin:store|get", { rid, key });
  return { exists: answer?.exists === true, value: answer?.value ?? null };
}

export async function storeSet(rid: StoreHandle, key: string, value: unknown): Promise<void> {
  await invoke<null>("plugin:store|set", { rid, key, value });
}

export async function storeClear(rid: StoreHandle): Promise<void> {
  await invoke<null>("plugin:store|clear", { rid });
}

export async function storeEntries(rid: StoreHandle): Promise<Array<[string, unknown]>> {
  const answer = await invoke<unknown>("plugin:store|entries", { rid });
  return Array.isArray(answer) ? (answer as Array<[string, unknown]>) : [];
}

/** Writes the store's contents to its file. */
export async function storeSave(rid: StoreHandle): Promise<void> {
  await invoke<null>("plugin:store|save", { rid });
}
