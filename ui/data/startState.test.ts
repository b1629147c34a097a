import { describe, expect, it } from "vitest";
import { parseStartState } from "../platform/startState";
import { FakeBridge } from "../test/fakeBridge";
import { startRun } from "../test/freshModules";
import { withEncryptedHost, withLockedHost, withPlainHost } from "../test/hostFixtures";

const plainAnswer = (settings: Array<[string, unknown]>) => ({
  encryption: { encrypted: false, unlocked: false },
  store: { rid: "korvane-data.json", settings },
});

describe("the host's start state", () => {
  it.each([
    {
      name: "a plain run",
      answer: plainAnswer([["setting.lang", "vi"]]),
      parsed: {
        encryption: { ok: true, value: { encrypted: false, unlocked: false } },
        store: {
          ok: true,
          value: { opened: { rid: "korvane-data.json", unreadReason: null }, settings: new Map([["setting.lang", "vi"]]) },
        },
      },
    },
    {
      name: "an unlocked encrypted run with a notice",
      answer: { encryption: { encrypted: true, unlocked: true, notice: "kept aside" }, dataMap: "{}" },
      parsed: {
        encryption: { ok: true, value: { encrypted: true, unlocked: true, notice: "kept aside" } },
        dataMap: { ok: true, value: "{}" },
      },
    },
    {
      name: "failed readings",
      answer: { encryptionError: "the keychain is not running" },
      parsed: { encryption: { ok: false, error: "the keychain is not running" } },
    },
    {
      name: "a map that could not be read",
      answer: { encryption: { encrypted: true, unlocked: true }, dataMapError: "wrong key" },
      parsed: {
        encryption: { ok: true, value: { encrypted: true, unlocked: true } },
        dataMap: { ok: false, error: "wrong key" },
      },
    },
    {
      name: "a store that could not be opened",
      answer: { encryption: { encrypted: false, unlocked: false }, storeError: "permission denied" },
      parsed: {
        encryption: { ok: true, value: { encrypted: false, unlocked: false } },
        store: { ok: false, error: "permission denied" },
      },
    },
  ])("reads $name", ({ answer, parsed }) => {
    expect(parseStartState(answer)).toEqual(parsed);
  });

  it.each([
    ["nothing", null],
    ["a list", []],
    ["no encryption part", { store: plainAnswer([]).store }],
    ["an encryption part of the wrong shape", { encryption: { encrypted: "no" } }],
  ])("is not used when it holds %s", (_name, answer) => {
    expect(parseStartState(answer)).toBeNull();
  });

  it("drops a store part whose settings are not key and value pairs", () => {
    const answer = { ...plainAnswer([]), store: { rid: "korvane-data.json", settings: [["setting.lang"]] } };
    expect(parseStartState(answer)?.store).toBeUndefined();
  });
});

describe("a plain run started from the host's start state", () => {
  async function plainRun(file: Map<string, unknown>) {
    const bridge = new FakeBridge();
    withPlainHost(bridge, file);
    bridge.startState = Promise.resolve(plainAnswer([...file].filter(([key]) => key.startsWith("setting."))));
    return { bridge, run: await startRun(bridge) };
  }

  it("reads settings without asking the host, and sees its own writes", async () => {
    const file = new Map<string, unknown>([
      ["setting.lang", "vi"],
      ["setting.theme", null],
      ["notes.items", ["a"]],
    ]);
    const { bridge, run } = await plainRun(file);
    const [lang, theme, missing] = await Promise.all([
      run.settings.getSetting("lang", "en"),
      run.settings.getSetting("theme", "dark"),
      run.settings.getSetting("ui.activeModule", "files"),
    ]);
    expect({ lang, theme, missing }).toEqual({ lang: "vi", theme: "dark", missing: "files" });
    expect(bridge.names()).toEqual([]);

    await run.settings.setSetting("lang", "en");
    expect(await run.settings.getSetting("lang", "vi")).toBe("en");
    expect(file.get("setting.lang")).toBe("en");
    expect(await run.workData.loadValue("notes.items", [])).toEqual(["a"]);
    // A setting read again after its write comes from the file; work data from the store the host opened.
    expect(bridge.argsOf("plugin:store|get")).toEqual([
      { rid: "korvane-data.json", key: "setting.lang" },
      { rid: "korvane-data.json", key: "notes.items" },
    ]);
    expect(bridge.argsOf("plugin:store|load")).toEqual([]);
  });

  it("answers only the first read of a setting from the start, so a change by another writer is seen", async () => {
    const file = new Map<string, unknown>([
      ["setting.theme", "light"],
      ["setting.lang", "vi"],
    ]);
    const { bridge, run } = await plainRun(file);
    expect(await run.settings.getSetting("theme", "dark")).toBe("light");
    // Written past the data layer (the store plug-in called directly), then announced.
    file.set("setting.theme", "dark");
    expect(await run.settings.getSetting("theme", "system")).toBe("dark");
    // A key never read yet is still answered from the start.
    expect(await run.settings.getSetting("lang", "en")).toBe("vi");
    expect(bridge.argsOf("plugin:store|get")).toEqual([{ rid: "korvane-data.json", key: "setting.theme" }]);
  });

  it("reads settings from the host again after a restore", async () => {
    const file = new Map<string, unknown>([["setting.lang", "vi"]]);
    const { bridge, run } = await plainRun(file);
    expect(await run.settings.getSetting("lang", "en")).toBe("vi");
    await run.wholeMap.restoreAll({ "setting.lang": "en" });
    expect(await run.settings.getSetting("lang", "vi")).toBe("en");
    expect(bridge.argsOf("plugin:store|get")).toEqual([{ rid: "korvane-data.json", key: "setting.lang" }]);
  });
});

describe("the encryption state started from the host's start state", () => {
  it("takes the decrypted map handed over, and asks the host once the state is reset", async () => {
    const bridge = new FakeBridge();
    withEncryptedHost(bridge, { "setting.lang": "en" });
    bridge.startState = Promise.resolve({
      encryption: { encrypted: true, unlocked: true },
      dataMap: JSON.stringify({ "setting.lang": "vi" }),
    });
    const run = await startRun(bridge);
    expect(await run.settings.getSetting("lang", "en")).toBe("vi");
    expect(bridge.names()).toEqual([]);

    run.encryptedState.resetEncryptedStateCache();
    expect(await run.settings.getSetting("lang", "vi")).toBe("en");
    expect(bridge.names()).toEqual(["enc_status", "enc_load"]);
  });

  it.each([
    {
      name: "a locked file",
      setUp: withLockedHost,
      answer: { encryption: { encrypted: true, unlocked: false } },
      locked: true,
    },
    {
      name: "a map the key does not open",
      setUp: (bridge: FakeBridge) => withEncryptedHost(bridge),
      answer: { encryption: { encrypted: true, unlocked: true }, dataMapError: "wrong key" },
      locked: true,
    },
    {
      name: "a failed reading beside the encrypted file",
      setUp: (bridge: FakeBridge) =>
        bridge.answer("plugin:path|resolve_directory", "/data/").answer("list_dir", [
          { name: "korvane-data.enc", path: "/data/korvane-data.enc", is_dir: false, size: 9, modified: 0, ext: "enc" },
        ]),
      answer: { encryptionError: "the keychain is not running" },
      locked: true,
    },
    {
      name: "an answer the page cannot read (the commands are asked instead)",
      setUp: (bridge: FakeBridge) => withEncryptedHost(bridge),
      answer: { encryption: "on" },
      locked: false,
    },
  ])("with $name is locked: $locked", async ({ setUp, answer, locked }) => {
    const bridge = new FakeBridge();
    setUp(bridge);
    bridge.startState = Promise.resolve(answer);
    const run = await startRun(bridge);
    expect(await run.encryptedState.isStoreLocked()).toBe(locked);
  });

  it("asks the commands when the early call failed", async () => {
    const bridge = new FakeBridge();
    withPlainHost(bridge, new Map([["setting.lang", "vi"]]));
    bridge.startState = Promise.reject(new Error("unknown command: app_start_state"));
    const run = await startRun(bridge);
    expect(await run.settings.getSetting("lang", "en")).toBe("vi");
    expect(bridge.names()).toEqual(["enc_status", "plugin:store|load", "plugin:store|get"]);
  });
});
