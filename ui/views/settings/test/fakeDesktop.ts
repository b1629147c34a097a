// A desktop host for the Settings tests: the plain store file, the encryption and backup commands
// over in-memory state, file dialogs answered from a queue, and files kept in a map.

import type { DataMap } from "../../../data/dataMap";
import { FakeBridge } from "../../../test/fakeBridge";
import { APP_DATA_DIR, dirEntry, withStorePlugin } from "../../../test/hostFixtures";

export const RECOVERY_CODE = "K7QD-M2XP-9VTR-H4LC-W8NB-3FJY";
/** The code of a file made again by a restore over an unreadable one. */
export const NEW_RECOVERY_CODE = "P3WN-X8QA-5LRT-J2KD-V9MC-7HFE";

/** Ways the keychain's key and the encrypted file can fail to fit. */
export type Unreadable =
  /** The keychain holds another valid key: enc_status says unlocked, enc_load fails. */
  | "other-key"
  /** The keychain's key text is not Base64: enc_status itself fails. */
  | "key-not-text"
  /** One byte of the file is damaged: the key fits, the data does not open. */
  | "damaged";

interface SealedBackup {
  password: string;
  plaintextJson: string;
}

export class FakeDesktop {
  readonly bridge = new FakeBridge();
  /** The plain store file, key to value. */
  readonly plain: Map<string, unknown>;
  encrypted = false;
  unlocked = false;
  /** The encrypted file's map. */
  encMap: DataMap = {};
  /** Files on disk by path (written by the app, or put there by a test). */
  readonly files = new Map<string, string>();
  /** Paths the app asked to be written readable by their owner only. */
  readonly secretFiles = new Set<string>();
  /** Answers of the next file dialogs, in order; null is a cancel. */
  readonly dialogAnswers: Array<string | null> = [];
  private readonly backups = new Map<string, SealedBackup>();
  /** The host's sentence about an unfinished encrypted file it set aside at start. */
  notice: string | null = null;
  /** Set to make the encrypted file unreadable in one of its ways. */
  unreadable: Unreadable | null = null;
  /** Unreadable encrypted files a restore set aside, their maps. */
  readonly setAside: DataMap[] = [];

  constructor(plain: DataMap = {}) {
    this.plain = withStorePlugin(this.bridge, new Map(Object.entries(plain)));
    this.bridge
      .handle("enc_status", () => {
        if (this.unreadable === "key-not-text") throw "stored key is corrupt: invalid Base64";
        return { encrypted: this.encrypted, unlocked: this.unlocked, ...(this.notice === null ? {} : { notice: this.notice }) };
      })
      .handle("enc_enable", ({ plaintextJson }) => {
        if (this.encrypted) throw "encryption is already on";
        this.encMap = JSON.parse(String(plaintextJson)) as DataMap;
        this.encrypted = true;
        this.unlocked = true;
        this.plain.clear();
        return RECOVERY_CODE;
      })
      .handle("enc_load", () => {
        if (!this.unlocked) throw "this machine's key is missing — unlock with your recovery code";
        if (this.unreadable !== null) throw "wrong key or the data has been tampered with";
        return JSON.stringify(this.encMap);
      })
      .handle("enc_save", ({ plaintextJson }) => {
        if (!this.unlocked) throw "this machine's key is missing — unlock with your recovery code";
        this.encMap = JSON.parse(String(plaintextJson)) as DataMap;
        return null;
      })
      .handle("enc_unlock_recovery", ({ recoveryCode }) => {
        if (String(recoveryCode).trim() !== RECOVERY_CODE) throw "that recovery code does not match this file";
        if (this.unreadable === "damaged") throw "wrong key or the data has been tampered with";
        // The key from the file replaces whatever the keychain held.
        this.unreadable = null;
        this.unlocked = true;
        return JSON.stringify(this.encMap);
      })
      .handle("enc_replace_unreadable", ({ plaintextJson }) => {
        if (this.unlocked && this.unreadable === null) throw "the data file can be read — nothing was replaced";
        this.setAside.push(this.encMap);
        this.encMap = JSON.parse(String(plaintextJson)) as DataMap;
        this.unreadable = null;
        this.encrypted = true;
        this.unlocked = true;
        return NEW_RECOVERY_CODE;
      })
      .handle("backup_encrypt", ({ plaintextJson, password }) => {
        if (password === "") throw "a password is required to encrypt the backup";
        const blob = `${btoa("KVNBAK")}${btoa(String(this.backups.size + 1))}`;
        this.backups.set(blob, { password: String(password), plaintextJson: String(plaintextJson) });
        return blob;
      })
      .handle("backup_decrypt", ({ blobB64, password }) => {
        const sealed = this.backups.get(String(blobB64).trim());
        if (sealed === undefined) throw "not an Korvane encrypted backup";
        if (sealed.password !== password) throw "wrong password for this backup";
        return sealed.plaintextJson;
      })
      .handle("plugin:dialog|save", () => this.dialogAnswers.shift() ?? null)
      .handle("plugin:dialog|open", () => this.dialogAnswers.shift() ?? null)
      .handle("write_text_file", ({ path, content, secret }) => {
        this.files.set(String(path), String(content));
        if (secret === true) this.secretFiles.add(String(path));
        else this.secretFiles.delete(String(path));
        return null;
      })
      .handle("read_text_file", ({ path }) => {
        const content = this.files.get(String(path));
        if (content === undefined) throw "Couldn't read file: No such file or directory";
        return content;
      })
      .answer("plugin:path|resolve_directory", APP_DATA_DIR + "/")
      .handle("list_dir", () => [
        dirEntry("korvane-data.json", JSON.stringify(Object.fromEntries(this.plain)).length),
        dirEntry("notes.tmp", 100),
        ...(this.encrypted ? [dirEntry("korvane-data.enc", 4096)] : []),
      ])
      .answer("plugin:opener|reveal_item_in_dir", null)
      .answer("keychain_get", null);
  }

  /** A machine whose data is encrypted; `unlocked` says whether its keychain holds the key. */
  static encryptedWith(map: DataMap, unlocked: boolean, unreadable: Unreadable | null = null): FakeDesktop {
    const desktop = new FakeDesktop();
    desktop.encrypted = true;
    desktop.unlocked = unlocked;
    desktop.encMap = map;
    desktop.unreadable = unreadable;
    return desktop;
  }

  /** The data map as it is on disk now. */
  persisted(): DataMap {
    return this.encrypted ? this.encMap : Object.fromEntries(this.plain);
  }

  /** Every argument the app sent to the host, as text, to look for secrets that must not be there. */
  sentText(except: readonly string[] = []): string {
    return JSON.stringify(this.bridge.calls.filter((call) => !except.includes(call.name)));
  }
}
