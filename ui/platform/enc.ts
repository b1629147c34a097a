// Typed calls of the host's encryption commands. All of them fail with a HostError whose
// message is the host's sentence (lower case, shown as it comes).

import { invoke } from "./host";

/** Name of the encrypted data file inside the app data folder. */
export const ENCRYPTED_DATA_FILE_NAME = "korvane-data.enc";

export interface EncStatus {
  /** The encrypted data file exists. */
  encrypted: boolean;
  /** The keychain holds a well-formed data key. */
  unlocked: boolean;
  /**
   * The host's sentence when this run's start put an unfinished encrypted file aside and kept the
   * plain file in charge; absent otherwise.
   */
  notice?: string;
}

export async function encStatus(): Promise<EncStatus> {
  return encStatusFrom(await invoke<unknown>("enc_status"));
}

/** The EncStatus in a host answer; fails with a TypeError when it is not one. */
export function encStatusFrom(value: unknown): EncStatus {
  const answer = typeof value === "object" && value !== null ? (value as Partial<EncStatus>) : null;
  if (typeof answer?.encrypted !== "boolean" || typeof answer.unlocked !== "boolean") {
    throw new TypeError("enc_status answered an unexpected value");
  }
  const status: EncStatus = { encrypted: answer.encrypted, unlocked: answer.unlocked };
  if (typeof answer.notice === "string" && answer.notice !== "") status.notice = answer.notice;
  return status;
}

/** Turns encryption on for the given data map; answers the one-time recovery code. */
export async function encEnable(plaintextJson: string): Promise<string> {
  return invoke<string>("enc_enable", { plaintextJson });
}

/**
 * Replaces an encrypted data file that cannot be read on this machine (no key, another key, a
 * damaged file) by a new one holding `plaintextJson`, under a new key; the unreadable file is kept
 * beside it. Answers the new recovery code, to be shown once.
 */
export async function encReplaceUnreadable(plaintextJson: string): Promise<string> {
  return invoke<string>("enc_replace_unreadable", { plaintextJson });
}

/** The decrypted data map as JSON text. */
export async function encLoad(): Promise<string> {
  return invoke<string>("enc_load");
}

/**
 * Saves the whole map. Answers the name the host now holds it under for saves of only its changed
 * keys, or null when it holds none.
 */
export async function encSave(plaintextJson: string): Promise<string | null> {
  const held = await invoke<unknown>("enc_save", { plaintextJson });
  return typeof held === "string" ? held : null;
}

/**
 * Saves the map the host holds under `held` with `values` (key to the JSON text of its value) set
 * and `removed` taken out. Fails when the host no longer holds that map: it is then saved whole.
 */
export async function encSaveChanges(held: string, values: Record<string, string>, removed: string[]): Promise<void> {
  await invoke<null>("enc_save_changes", { held, values, removed });
}

/** Stores this machine's key again from the recovery code; answers the data map as JSON text. */
export async function encUnlockRecovery(recoveryCode: string): Promise<string> {
  return invoke<string>("enc_unlock_recovery", { recoveryCode });
}

/** The password-protected backup as Base64 text. */
export async function backupEncrypt(plaintextJson: string, password: string): Promise<string> {
  return invoke<string>("backup_encrypt", { plaintextJson, password });
}

/** The backed-up data map as JSON text. */
export async function backupDecrypt(blobB64: string, password: string): Promise<string> {
  return invoke<string>("backup_decrypt", { blobB64, password });
}
