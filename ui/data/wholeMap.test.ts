import { describe, expect, it } from "vitest";
import { BACKEND_NAMES, startBackendRun } from "../test/backendRuns";
import { withEncryptedHost } from "../test/hostFixtures";

const seed = { "crm.contacts": [{ id: "c_1", name: "Lan" }], "setting.lang": "vi" };

describe.each(BACKEND_NAMES)("the whole map in the %s back end", (backend) => {
  it("exports a copy of every key", async () => {
    const run = await startBackendRun(backend, seed);
    const exported = await run.wholeMap.exportAll();
    expect(exported).toEqual(seed);
    exported["added.later"] = 1;
    expect(await run.wholeMap.exportAll()).toEqual(seed);
  });

  it("is replaced by a restore: old keys gone, new keys readable and persisted", async () => {
    const run = await startBackendRun(backend, seed);
    await run.wholeMap.restoreAll({ "notes.items": [{ id: "note_1" }], "setting.theme": "light" });
    expect(await run.persisted()).toEqual({ "notes.items": [{ id: "note_1" }], "setting.theme": "light" });
    expect(await run.workData.loadValue("crm.contacts", [])).toEqual([]);
    expect(await run.settings.getSetting("theme", "dark")).toBe("light");
  });
});

describe("encrypted export and restore", () => {
  it("export writes a pending change first", async () => {
    const run = await startBackendRun("encrypted", seed);
    await run.workData.saveValue("notes.items", []);
    await run.wholeMap.exportAll();
    expect(run.bridge?.argsOf("enc_save")).toHaveLength(1);
  });

  it("export passes on the failure of that write", async () => {
    const run = await startBackendRun("encrypted", seed);
    run.bridge?.fail("enc_save", "fsync failed: Input/output error");
    await run.workData.saveValue("notes.items", []);
    await expect(run.wholeMap.exportAll()).rejects.toMatchObject({
      message: "fsync failed: Input/output error",
    });
  });

  it("restore passes on the host's failure", async () => {
    const run = await startBackendRun("encrypted", seed);
    run.bridge?.fail("enc_save", "cannot replace the data file: Permission denied");
    await expect(run.wholeMap.restoreAll({ a: 1 })).rejects.toMatchObject({
      code: "host-failed",
      message: "cannot replace the data file: Permission denied",
    });
  });

  it("restore is not undone by a save scheduled before it", async () => {
    const run = await startBackendRun("encrypted", seed);
    await run.workData.saveValue("notes.items", [{ id: "note_old" }]);
    await run.wholeMap.restoreAll({ restored: true });
    await run.encryptedWriter.flushEncryptedSave();
    const saves = run.bridge?.argsOf("enc_save") ?? [];
    expect(saves.map((args) => JSON.parse(String(args.plaintextJson)))).toEqual([{ restored: true }]);
  });
});

describe("plain export and restore", () => {
  it.each([
    ["the file cannot be opened", "plugin:store|load", "Couldn't read the store file korvane-data.json: Is a directory"],
    ["its entries cannot be listed", "plugin:store|entries", "store is gone"],
  ])("export fails, never answers an empty map, when %s", async (_case, command, reason) => {
    const run = await startBackendRun("plain", seed);
    run.bridge?.fail(command, reason);
    await expect(run.wholeMap.exportAll()).rejects.toMatchObject({ code: "not-read", message: reason });
  });

  it("export stays refused for the run once a read of the file failed, though views got defaults", async () => {
    const run = await startBackendRun("plain", seed);
    run.bridge?.fail("plugin:store|load", "Couldn't read the store file korvane-data.json: Permission denied");
    expect(await run.workData.loadValue("crm.contacts", [])).toEqual([]);
    run.bridge?.answer("plugin:store|load", { rid: "korvane-data.json" });
    await expect(run.wholeMap.exportAll()).rejects.toMatchObject({ code: "not-read" });
  });

  it("export is refused when the host kept a damaged file aside instead of reading it", async () => {
    const run = await startBackendRun("plain", seed);
    run.bridge?.answer("plugin:store|load", { rid: "korvane-data.json", movedAside: "/d/korvane-data.json.corrupt-1" });
    await expect(run.wholeMap.exportAll()).rejects.toMatchObject({ code: "not-read" });
  });

  it("restore goes on when clearing fails, and passes on a failed save", async () => {
    const run = await startBackendRun("plain", seed);
    run.bridge?.fail("plugin:store|clear", "cannot clear");
    await run.wholeMap.restoreAll({ a: 1 });
    expect(await run.persisted()).toEqual({ ...seed, a: 1 });
    run.bridge?.fail("plugin:store|save", "disk full");
    await expect(run.wholeMap.restoreAll({ b: 2 })).rejects.toMatchObject({ message: "disk full" });
  });
});

describe("a restore that cannot be saved", () => {
  it.each([
    ["encrypted", "enc_save", "cannot replace the data file: No space left on device"],
    ["plain", "plugin:store|save", "Couldn't save the store file korvane-data.json: No space left on device"],
  ] as const)("in the %s back end leaves the map in use in charge, for reads and for the next save", async (backend, command, reason) => {
    const run = await startBackendRun(backend, seed);
    const { bridge } = run;
    if (bridge === undefined) throw new Error("no host");
    const save = bridge.argsOf(command).length;
    bridge.fail(command, reason);
    await expect(run.wholeMap.restoreAll({ restored: true })).rejects.toMatchObject({ message: reason });
    expect(await run.workData.loadValue("crm.contacts", [])).toEqual(seed["crm.contacts"]);

    // The disk has room again: what the next change saves is the map in use with that change.
    const host = backend === "encrypted" ? withEncryptedHost(bridge, seed) : bridge.answer(command, null) && null;
    await run.workData.saveValue("notes.items", [{ id: "note_1" }]);
    const persisted = await run.persisted();
    expect(bridge.argsOf(command).length).toBeGreaterThan(save);
    expect(host === null ? persisted : JSON.parse(host.saved.at(-1) ?? "{}")).toEqual({
      ...seed,
      "notes.items": [{ id: "note_1" }],
    });
  });
});

describe("browser-storage export and restore", () => {
  it("exports text that is not JSON as it is", async () => {
    const run = await startBackendRun("browser", { a: 1 });
    localStorage.setItem("korvane:draft", "half typed {");
    expect(await run.wholeMap.exportAll()).toEqual({ a: 1, draft: "half typed {" });
  });

  it("leaves other sites' entries alone on restore", async () => {
    const run = await startBackendRun("browser", { a: 1, b: 2, c: 3 });
    localStorage.setItem("vite:theme", "dark");
    await run.wholeMap.restoreAll({ d: 4 });
    expect(localStorage.getItem("vite:theme")).toBe("dark");
    expect(await run.persisted()).toEqual({ d: 4 });
  });
});
