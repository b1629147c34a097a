// Host set-ups the data-layer tests share: the store plug-in over an in-memory file, and the
// encryption commands over an in-memory encrypted map.

import type { DirEntry } from "../platform/files";
import { FakeBridge } from "./fakeBridge";

export const APP_DATA_DIR = "/home/ana/.local/share/au.com.brelinq.marrowfen";

export function dirEntry(name: string, size: number, isDir = false): DirEntry {
  return {
    name,
    path: `${APP_DATA_DIR}/${name}`,
    is_dir: isDir,
    size,
    modified: 1_700_000_000,
    ext: name.includes(".") ? (name.split(".").pop() ?? "") : "",
  };
}

/** The store plug-in over `file` (key to value), as the host keeps "korvane-data.json". */
export function withStorePlugin(
  bridge: FakeBridge,
  file: Map<string, unknown> = new Map(),
): Map<string, unknown> {
  // The host names an open store by its file name.
  const rid = "korvane-data.json";
  bridge
    .answer("plugin:store|load", { rid })
    .handle("plugin:store|get", ({ key }) => {
      const exists = file.has(String(key));
      return { exists, value: exists ? file.get(String(key)) : null };
    })
    .handle("plugin:store|set", ({ key, value }) => {
      file.set(String(key), value);
      return null;
    })
    .handle("plugin:store|clear", () => {
      file.clear();
      return null;
    })
    .handle("plugin:store|entries", () => [...file.entries()])
    .answer("plugin:store|save", null);
  return file;
}

export interface EncryptedHost {
  /** The plaintext of every enc_save, in order. */
  saved: string[];
}

/** An encrypted, unlocked machine whose file holds `map`. */
export function withEncryptedHost(bridge: FakeBridge, map: Record<string, unknown> = {}): EncryptedHost {
  const host: EncryptedHost = { saved: [] };
  bridge
    .answer("enc_status", { encrypted: true, unlocked: true })
    .answer("enc_load", JSON.stringify(map))
    .handle("enc_save", ({ plaintextJson }) => {
      host.saved.push(String(plaintextJson));
      return null;
    });
  return host;
}

/** A machine where the encrypted file exists but the keychain has no key. */
export function withLockedHost(bridge: FakeBridge): void {
  bridge
    .answer("enc_status", { encrypted: true, unlocked: false })
    .fail("enc_load", "this machine's key is missing — unlock with your recovery code")
    .fail("enc_save", "this machine's key is missing — unlock with your recovery code");
}

/** A plain machine: no encrypted file, the store plug-in holds the data. */
export function withPlainHost(bridge: FakeBridge, file?: Map<string, unknown>): Map<string, unknown> {
  bridge.answer("enc_status", { encrypted: false, unlocked: false });
  return withStorePlugin(bridge, file);
}

/** The app data folder as `plugin:path` resolves it and `list_dir` lists it. */
export function withAppDataFolder(bridge: FakeBridge, entries: DirEntry[]): void {
  bridge
    .answer("plugin:path|resolve_directory", APP_DATA_DIR + "/")
    .handle("list_dir", ({ path }) => {
      if (path !== APP_DATA_DIR) throw `Couldn't read folder: No such file or directory`;
      return entries;
    });
}
