// What the backup and recovery-code flows write and read: default file names, the recovery-code
// file, and telling an encrypted backup from a plain JSON export.

import type { DataMap } from "../../../data/dataMap";
import { parseDataMap } from "../../../data/dataMap";

export const RECOVERY_CODE_FILE_NAME = "korvane-recovery-code.txt";

/** The file-type filter of the restore dialog. */
export const BACKUP_FILE_FILTER = { name: "Korvane backup", extensions: ["json", "kvnbak", "txt"] };

/**
 * An encrypted backup is Base64 text of bytes that begin with the backup magic; its first six
 * bytes always encode to these eight characters, whatever the file is called.
 */
export const ENCRYPTED_BACKUP_PREFIX = btoa("KVNBAK");

function localDateStamp(now: Date): string {
  const month = String(now.getMonth() + 1).padStart(2, "0");
  const day = String(now.getDate()).padStart(2, "0");
  return `${now.getFullYear()}${month}${day}`;
}

export function plainBackupName(now: Date): string {
  return `korvane-backup-${localDateStamp(now)}.json`;
}

export function encryptedBackupName(now: Date): string {
  return `korvane-backup-${localDateStamp(now)}.kvnbak`;
}

export interface RecoveryFileTexts {
  heading: string;
  note: string;
  label: string;
  created: string;
}

/** Six lines: heading, blank, note, blank, the code, the creation time (UTC, milliseconds). */
export function recoveryCodeFileText(texts: RecoveryFileTexts, code: string, now: Date): string {
  return [texts.heading, "", texts.note, "", `${texts.label} ${code}`, `${texts.created} ${now.toISOString()}`, ""].join(
    "\n",
  );
}

export function isEncryptedBackupText(text: string): boolean {
  return text.trim().startsWith(ENCRYPTED_BACKUP_PREFIX);
}

/** The data map in a backup's JSON text, or null when the text is not a JSON object. */
export function parseBackupMap(text: string): DataMap | null {
  try {
    return parseDataMap(text);
  } catch {
    return null;
  }
}

/** The last component of a path, for either separator. */
export function fileNameOf(path: string): string {
  const parts = path.split(/[\\/]/).filter((part) => part !== "");
  return parts.at(-1) ?? path;
}

/** A host failure as the user reads it: an error's message, anything else as text. */
export function failureText(reason: unknown): string {
  return reason instanceof Error ? reason.message : String(reason);
}
