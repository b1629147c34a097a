// A desktop host for the Settings tests: the plain store file, the encryption and backup commands
// over in-memory state, file dialogs answered from a queue, and files kept in a map.

import type { DataMap } from "../../../data/dataMap";
import { FakeBridge } from "../../../test/fakeBridge";
import { APP_DATA_DIR, dirEntry, withStorePlugin } from "../../../test/hostFixtures";

export const RECOVERY_CODE = "K7QD-M2XP-9VTR-H4LC-W8NB-3FJY";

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
  /** Answers of the next file dialogs, in order; null is a cancel. */
  readonly dialogAnswers: Array<string | null> = [];
  private readonly backups = new Map<string, SealedBackup>();

  constructor(plain: DataMap = {}) {
    this.plain = withStorePlugin(this.bridge, new Map(Object.entries(plain)));
    this.bridge
      .handle("enc_status", () => ({ encrypted: this.encrypted, unlocked: this.unlocked }))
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
        return JSON.stringify(this.encMap);
      })
      .handle("enc_save", ({ plaintextJson }) => {
        if (!this.unlocked) throw "this machine's key is missing — unlock with your recovery code";
        this.encMap = JSON.parse(String(plaintextJson)) as DataMap;
        return null;
      })
      .handle("enc_unlock_recovery", ({ recoveryCode }) => {
        if (String(recoveryCode).trim() !== RECOVERY_CODE) throw "that recovery code does not match this file";
        this.unlocked = true;
        return JSON.stringify(this.encMap);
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
      .handle("write_text_file", ({ path, content }) => {
        this.files.set(String(path), String(content));
        return null;
      })
      .handle("read_text_file", ({ path }) => {
        const content = this.files.get(String(path));
        if (content === undefined) throw "Couldn't read file: No such file or directory";
        return content;
      })
      .answer("plugin:path|resolve_directory", APP_DATA_DIR + "/")
      .handle("list_dir", () => [dirEntry("korvane-data.json", JSON.stringify(Object.fromEntries(this.plain)).length), dirEntry("notes.tmp", 100)])
      .answer("plugin:opener|reveal_item_in_dir", null)
      .answer("keychain_get", null);
  }

  /** A machine whose data is encrypted; `unlocked` says whether its keychain holds the key. */
  static encryptedWith(map: DataMap, unlocked: boolean): FakeDesktop {
    const desktop = new FakeDesktop();
    desktop.encrypted = true;
    desktop.unlocked = unlocked;
    desktop.encMap = map;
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
