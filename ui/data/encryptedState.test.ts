import { describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { startRun } from "../test/freshModules";
import {
  APP_DATA_DIR,
  dirEntry,
  withAppDataFolder,
  withEncryptedHost,
  withLockedHost,
  withPlainHost,
  withStorePlugin,
} from "../test/hostFixtures";

function countStoreLockedEvents(): { count: number; stop(): void } {
  const counter = { count: 0, stop: () => window.removeEventListener("korvane:store-locked", listener) };
  const listener = (): void => {
    counter.count += 1;
  };
  window.addEventListener("korvane:store-locked", listener);
  return counter;
}

/** Host situations and the state each must give. */
interface Situation {
  name: string;
  setUp(bridge: FakeBridge): void;
  locked: boolean;
  encrypted: boolean;
}

const situations: readonly Situation[] = [
  { name: "no encrypted file", setUp: (b) => void withPlainHost(b), locked: false, encrypted: false },
  {
    name: "encrypted file and key",
    setUp: (b) => void withEncryptedHost(b, { a: 1 }),
    locked: false,
    encrypted: true,
  },
  { name: "encrypted file without a key", setUp: withLockedHost, locked: true, encrypted: true },
  {
    name: "enc_load failing with a key that does not fit the file",
    setUp: (b) => {
      withEncryptedHost(b);
      b.fail("enc_load", "wrong key or the data has been tampered with");
    },
    locked: true,
    encrypted: true,
  },
  {
    name: "enc_load answering text that is not a JSON object",
    setUp: (b) => {
      withEncryptedHost(b);
      b.answer("enc_load", "[1,2]");
    },
    locked: true,
    encrypted: true,
  },
  {
    name: "enc_status failing while the encrypted file exists",
    setUp: (b) => {
      withStorePlugin(b);
      b.fail("enc_status", "stored key has the wrong length");
      withAppDataFolder(b, [dirEntry("korvane-data.enc", 4096), dirEntry(".DS_Store", 10)]);
    },
    locked: true,
    encrypted: true,
  },
  {
    name: "enc_status failing without an encrypted file",
    setUp: (b) => {
      withStorePlugin(b);
      b.fail("enc_status", "Cannot autolaunch D-Bus without X11 $DISPLAY");
      withAppDataFolder(b, [dirEntry("korvane-data.json", 120), dirEntry("korvane-data.tmp", 4096)]);
    },
    locked: false,
    encrypted: false,
  },
  {
    name: "enc_status failing and the app data folder unreadable",
    setUp: (b) => {
      withStorePlugin(b);
      b.fail("enc_status", "stored key is corrupt: invalid padding");
      b.answer("plugin:path|resolve_directory", "/data");
      b.fail("list_dir", "Couldn't read folder: Permission denied");
    },
    locked: true,
    encrypted: true,
  },
];

describe.each(situations)("the run's state with $name", ({ setUp, locked, encrypted }) => {
  it(`is ${locked ? "locked" : "not locked"}, announced ${locked ? "once" : "never"}`, async () => {
    const bridge = new FakeBridge();
    setUp(bridge);
    const events = countStoreLockedEvents();
    const run = await startRun(bridge);
    expect(run.encryptedState.lastKnownLocked()).toBe(false);
    const [first, second] = await Promise.all([
      run.encryptedState.isStoreLocked(),
      run.encryptedState.isStoreLocked(),
    ]);
    events.stop();
    expect([first, second]).toEqual([locked, locked]);
    expect(run.encryptedState.lastKnownLocked()).toBe(locked);
    expect(events.count).toBe(locked ? 1 : 0);
    // Concurrent first callers share the one computation.
    expect(bridge.argsOf("enc_status")).toHaveLength(1);
  });

  const target = locked ? "nowhere" : encrypted ? "to the encrypted file" : "to the plain store file";
  it(`writes ${target}`, async () => {
    const bridge = new FakeBridge();
    setUp(bridge);
    const run = await startRun(bridge);
    await run.workData.saveValue("notes.items", ["x"]);
    await run.encryptedWriter.flushEncryptedSave().catch(() => undefined);
    const wroteEncrypted = bridge.argsOf("enc_save").length > 0;
    const wrotePlain = bridge.argsOf("plugin:store|set").length > 0;
    expect({ wroteEncrypted, wrotePlain }).toEqual({
      wroteEncrypted: !locked && encrypted,
      wrotePlain: !locked && !encrypted,
    });
  });
});

describe("looking for the encrypted file when enc_status fails", () => {
  it("lists the resolved app data folder with hidden items", async () => {
    const bridge = new FakeBridge();
    withStorePlugin(bridge);
    bridge.fail("enc_status", "stored key has the wrong length");
    withAppDataFolder(bridge, []);
    const run = await startRun(bridge);
    await run.encryptedState.isStoreLocked();
    expect(bridge.argsOf("plugin:path|resolve_directory")).toEqual([{ directory: "AppData" }]);
    expect(bridge.argsOf("list_dir")).toEqual([{ path: APP_DATA_DIR, showHidden: true }]);
  });
});

describe("outside the desktop host", () => {
  it("asks no host and is not locked", async () => {
    const run = await startRun(undefined);
    expect(await run.encryptedState.isStoreLocked()).toBe(false);
  });
});

describe("resetting the cached state", () => {
  it("switches the run to the encrypted file once encryption has been turned on", async () => {
    const bridge = new FakeBridge();
    withPlainHost(bridge);
    const run = await startRun(bridge);
    await run.workData.saveValue("a", 1);
    expect(bridge.argsOf("plugin:store|set")).toHaveLength(1);

    withEncryptedHost(bridge, { a: 1 });
    run.encryptedState.resetEncryptedStateCache();
    await run.workData.saveValue("b", 2);
    await run.encryptedWriter.flushEncryptedSave();
    expect(bridge.argsOf("plugin:store|set")).toHaveLength(1);
    expect(JSON.parse(String(bridge.argsOf("enc_save")[0]?.plaintextJson))).toEqual({ a: 1, b: 2 });
  });

  it("clears the last-known locked flag at once and recomputes it from the host", async () => {
    const bridge = new FakeBridge();
    withLockedHost(bridge);
    const run = await startRun(bridge);
    expect(await run.encryptedState.isStoreLocked()).toBe(true);

    run.encryptedState.resetEncryptedStateCache();
    expect(run.encryptedState.lastKnownLocked()).toBe(false);
    withEncryptedHost(bridge, { restored: true });
    expect(await run.workData.loadValue("restored", false)).toBe(true);
    expect(run.encryptedState.lastKnownLocked()).toBe(false);
  });

  it("ignores a computation that finishes after the reset", async () => {
    const bridge = new FakeBridge();
    let answerStatus: (status: unknown) => void = () => undefined;
    bridge.handle("enc_status", () => new Promise((resolve) => (answerStatus = resolve)));
    const run = await startRun(bridge);
    const stale = run.encryptedState.isStoreLocked();
    run.encryptedState.resetEncryptedStateCache();
    answerStatus({ encrypted: true, unlocked: false });
    await stale;
    expect(run.encryptedState.lastKnownLocked()).toBe(false);
  });
});

describe("a locked run", () => {
  it.each([
    ["without a key", (b: FakeBridge) => withLockedHost(b)],
    [
      "whose enc_load fails",
      (b: FakeBridge) => {
        withEncryptedHost(b, { "crm.contacts": [{ id: "c_1" }] });
        b.fail("enc_load", "wrong key or the data has been tampered with");
      },
    ],
    [
      "whose enc_status fails beside the encrypted file",
      (b: FakeBridge) => {
        withStorePlugin(b);
        b.fail("enc_status", "stored key is corrupt: invalid padding");
        withAppDataFolder(b, [dirEntry("korvane-data.enc", 4096)]);
      },
    ],
  ])("%s shows defaults, drops writes, announces settings and refuses a restore", async (_, setUp) => {
    const bridge = new FakeBridge();
    setUp(bridge);
    const run = await startRun(bridge);
    const settingKeys: string[] = [];
    const onSetting = (event: Event): void => {
      settingKeys.push((event as CustomEvent<{ key: string }>).detail.key);
    };
    window.addEventListener("korvane:setting", onSetting);

    expect(await run.workData.loadValue("crm.contacts", {})).toEqual([]);
    expect(await run.settings.getSetting("lang", "en")).toBe("en");
    await run.workData.saveValue("crm.contacts", [{ id: "c_2" }]);
    await run.settings.setSetting("lang", "vi");
    expect(await run.settings.getSetting("lang", "en")).toBe("en");
    // A backup of nothing must not pass for a backup.
    await expect(run.wholeMap.exportAll()).rejects.toMatchObject({ code: "store-locked" });
    await expect(run.wholeMap.restoreAll({ a: 1 })).rejects.toMatchObject({
      code: "store-locked",
      message: "unlock with your recovery code before restoring",
    });
    await run.encryptedWriter.flushEncryptedSave();
    window.removeEventListener("korvane:setting", onSetting);

    expect(settingKeys).toEqual(["lang"]);
    const writes = bridge.names().filter((name) => name === "enc_save" || name.startsWith("plugin:store|"));
    expect(writes).toEqual([]);
  });
});
