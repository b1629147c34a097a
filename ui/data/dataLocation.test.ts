import { describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { startRun } from "../test/freshModules";

describe("dataFilePathText", () => {
  it.each([
    ["/home/ana/.local/share/app.id/", "/home/ana/.local/share/app.id/korvane-data.json"],
    ["/Users/ana/Library/App Support/app", "/Users/ana/Library/App Support/app/korvane-data.json"],
    ["C:\\Users\\ana\\AppData\\Roaming\\app\\", "C:\\Users\\ana\\AppData\\Roaming\\app\\korvane-data.json"],
  ])("joins %s with the file name", async (folder, expected) => {
    const run = await startRun(new FakeBridge({ "plugin:path|resolve_directory": folder }));
    expect(await run.dataLocation.dataFilePathText()).toBe(expected);
  });

  it("names the place when the folder cannot be resolved", async () => {
    const run = await startRun(new FakeBridge().fail("plugin:path|resolve_directory", "unknown path"));
    expect(await run.dataLocation.dataFilePathText()).toBe("korvane-data.json (app data folder)");
  });

  it("names browser storage outside the desktop host", async () => {
    const run = await startRun(undefined);
    expect(await run.dataLocation.dataFilePathText()).toBe("Browser localStorage (dev)");
  });
});

describe("revealDataFolder", () => {
  it("reveals the app data folder", async () => {
    const bridge = new FakeBridge({
      "plugin:path|resolve_directory": "/data/app/",
      "plugin:opener|reveal_item_in_dir": null,
    });
    const run = await startRun(bridge);
    await run.dataLocation.revealDataFolder();
    expect(bridge.argsOf("plugin:opener|reveal_item_in_dir")).toEqual([{ path: "/data/app" }]);
  });

  it("is silent when the folder cannot be resolved", async () => {
    const run = await startRun(new FakeBridge().fail("plugin:path|resolve_directory", "unknown path"));
    await expect(run.dataLocation.revealDataFolder()).resolves.toBeUndefined();
  });
});
