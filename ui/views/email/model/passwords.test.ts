// Passwords on a desktop host whose keyring is a map, and in the browser build without a host.

import { beforeEach, describe, expect, it } from "vitest";
import { FakeBridge } from "../../../test/fakeBridge";
import { startRun } from "../../../test/freshModules";
import { withEncryptedHost, withPlainHost } from "../../../test/hostFixtures";
import { keyringKind } from "./passwords";

const SECRET = "hunter2-Mật-khẩu";

function keyring(bridge: FakeBridge): Map<string, string> {
  const entries = new Map<string, string>();
  bridge
    .handle("keychain_get", ({ key }) => entries.get(String(key)) ?? null)
    .handle("keychain_set", ({ key, value }) => {
      entries.set(String(key), String(value));
      return null;
    })
    .handle("keychain_delete", ({ key }) => {
      entries.delete(String(key));
      return null;
    });
  return entries;
}

async function desktopRun(file = new Map<string, unknown>()) {
  const bridge = new FakeBridge();
  const plain = withPlainHost(bridge, file);
  const entries = keyring(bridge);
  const run = await startRun(bridge);
  const passwords = await import("./passwords");
  return { bridge, plain, entries, run, passwords };
}

describe("passwords in the desktop host", () => {
  beforeEach(() => localStorage.clear());

  it("a saved account's password is in the keyring only: not in the data map, an export or a backup", async () => {
    const { bridge, entries, run, passwords } = await desktopRun();
    let sealed = "";
    bridge.handle("backup_encrypt", ({ plaintextJson }) => {
      sealed = String(plaintextJson);
      return "sealed";
    });
    await run.workData.saveValue("email.accounts", [{ id: "acct_1", name: "Lan", email: "lan@x.vn" }]);
    await passwords.writePassword("acct_1", SECRET);
    expect(entries.get("email.secret.acct_1")).toBe(SECRET);

    const map = await run.wholeMap.exportAll();
    expect(map["email.accounts"]).toBeDefined();
    expect(JSON.stringify(map)).not.toContain("hunter2");
    const enc = await import("../../../platform/enc");
    await enc.backupEncrypt(JSON.stringify(map), "backup password");
    expect(sealed).toContain("email.accounts");
    expect(sealed).not.toContain("hunter2");
    // Nothing the store plug-in was ever given holds it either.
    expect(JSON.stringify(bridge.argsOf("plugin:store|set"))).not.toContain("hunter2");
    expect(await passwords.readPassword("acct_1")).toBe(SECRET);
  });

  it("the same holds with encryption on: no enc_save carries the password", async () => {
    const bridge = new FakeBridge();
    const host = withEncryptedHost(bridge, {});
    keyring(bridge);
    const run = await startRun(bridge);
    const passwords = await import("./passwords");
    await run.workData.saveValue("email.accounts", [{ id: "acct_2", email: "b@x.vn" }]);
    await passwords.writePassword("acct_2", SECRET);
    await run.encryptedWriter.flushEncryptedSave();
    expect(host.saved.length).toBeGreaterThan(0);
    expect(host.saved.join("")).not.toContain("hunter2");
    expect(JSON.stringify(await run.wholeMap.exportAll())).not.toContain("hunter2");
  });

  it("a password left in the old setting moves into the keyring on first read, and the setting is emptied", async () => {
    const { entries, plain, passwords } = await desktopRun(new Map([["setting.email.secret.acct_old", "  old-pass "]]));
    expect(await passwords.readPassword("acct_old")).toBe("  old-pass ");
    expect(entries.get("email.secret.acct_old")).toBe("  old-pass ");
    expect(plain.get("setting.email.secret.acct_old")).toBe("");
    // The keyring now answers.
    expect(await passwords.readPassword("acct_old")).toBe("  old-pass ");
  });

  it.each([
    ["keyring holds a value", "kept", "old", "kept"],
    ["keyring blank, old setting", "   ", "old", "old"],
    ["neither", null, "", ""],
  ])("reading: %s", async (_case, inKeyring, inSetting, expected) => {
    const { entries, passwords } = await desktopRun(new Map([["setting.email.secret.a", inSetting]]));
    if (inKeyring !== null) entries.set("email.secret.a", inKeyring);
    expect(await passwords.readPassword("a")).toBe(expected);
  });

  it("deleting removes the keyring entry and empties the setting, even when the keyring refuses", async () => {
    const { bridge, entries, plain, passwords } = await desktopRun(new Map([["setting.email.secret.a", "old"]]));
    entries.set("email.secret.a", "x");
    await passwords.deletePassword("a");
    expect(entries.has("email.secret.a")).toBe(false);
    expect(plain.get("setting.email.secret.a")).toBe("");
    bridge.fail("keychain_delete", "The keyring is locked");
    await expect(passwords.deletePassword("b")).resolves.toBeUndefined();
  });

  it("a keyring that refuses a password fails the save with its own words", async () => {
    const { bridge, passwords } = await desktopRun();
    bridge.fail("keychain_set", "Cannot create an item in a locked collection");
    const failure = await passwords.writePassword("a", SECRET).catch((reason: unknown) => reason);
    expect(failure).toBeInstanceOf(passwords.PasswordStoreError);
    expect((failure as Error).message).toBe("Cannot create an item in a locked collection");
  });

  it("an empty password removes the entry", async () => {
    const { entries, passwords } = await desktopRun();
    entries.set("email.secret.a", "x");
    await passwords.writePassword("a", "");
    expect(entries.has("email.secret.a")).toBe(false);
  });
});

describe("passwords outside the desktop host", () => {
  it("are a setting of the same key", async () => {
    localStorage.clear();
    await startRun(undefined);
    const passwords = await import("./passwords");
    const settings = await import("../../../data/settings");
    await passwords.writePassword("a", "pw");
    expect(await settings.getSetting("email.secret.a", "")).toBe("pw");
    expect(await passwords.readPassword("a")).toBe("pw");
    await passwords.deletePassword("a");
    expect(await passwords.readPassword("a")).toBe("");
  });
});

describe("the keyring the note names", () => {
  it.each([
    ["Linux x86_64", "linux"],
    ["MacIntel", "mac"],
    ["Win32", "windows"],
    ["", "linux"],
  ])("%j → %s", (platform, kind) => {
    expect(keyringKind(platform)).toBe(kind);
  });
});
