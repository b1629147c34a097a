import { afterEach, describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { APP_DATA_DIR, dirEntry, withAppDataFolder } from "../test/hostFixtures";
import { dataFolderUsage } from "./appData";
import { setHostBridgeForTests } from "./host";

afterEach(() => {
  setHostBridgeForTests(undefined);
});

describe("dataFolderUsage", () => {
  it("counts the plain data file and every file of the folder, hidden ones included", async () => {
    const bridge = new FakeBridge();
    withAppDataFolder(bridge, [
      dirEntry("korvane-data.json", 1200),
      dirEntry(".window-state", 30),
      dirEntry("korvane-data.enc", 4000),
      dirEntry("cache", 4096, true),
    ]);
    setHostBridgeForTests(bridge);
    expect(await dataFolderUsage()).toEqual({ fileBytes: 1200, dirBytes: 5230 });
    expect(bridge.argsOf("list_dir")).toEqual([{ path: APP_DATA_DIR, showHidden: true }]);
  });

  it("answers zero for the file when there is none", async () => {
    const bridge = new FakeBridge();
    withAppDataFolder(bridge, [dirEntry("korvane-data.enc", 4000)]);
    setHostBridgeForTests(bridge);
    expect(await dataFolderUsage()).toEqual({ fileBytes: 0, dirBytes: 4000 });
  });

  it.each([
    [
      "the folder cannot be resolved",
      (b: FakeBridge) => void b.fail("plugin:path|resolve_directory", "no app data"),
    ],
    [
      "the folder cannot be listed",
      (b: FakeBridge) => {
        withAppDataFolder(b, [dirEntry("korvane-data.json", 1200)]);
        b.fail("list_dir", "Couldn't read folder: Permission denied");
      },
    ],
  ])("answers zeros when %s", async (_, setUp) => {
    const bridge = new FakeBridge();
    setUp(bridge);
    setHostBridgeForTests(bridge);
    expect(await dataFolderUsage()).toEqual({ fileBytes: 0, dirBytes: 0 });
  });

  it("answers zeros outside the desktop host", async () => {
    expect(await dataFolderUsage()).toEqual({ fileBytes: 0, dirBytes: 0 });
  });
});
