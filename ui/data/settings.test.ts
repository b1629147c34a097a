import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { BACKEND_NAMES, startBackendRun } from "../test/backendRuns";

let announcedKeys: string[] = [];
const recordSetting = (event: Event): void => {
  announcedKeys.push((event as CustomEvent<{ key: string }>).detail.key);
};

beforeEach(() => {
  announcedKeys = [];
  window.addEventListener("korvane:setting", recordSetting);
});
afterEach(() => {
  window.removeEventListener("korvane:setting", recordSetting);
});

describe.each(BACKEND_NAMES)("settings in the %s back end", (backend) => {
  it("answer the default for a missing setting without storing it", async () => {
    const run = await startBackendRun(backend);
    expect(await run.settings.getSetting("lang", "en")).toBe("en");
    expect(await run.persisted()).toEqual({});
  });

  it("are stored under the setting. prefix and announced with their bare key", async () => {
    const run = await startBackendRun(backend);
    await run.settings.setSetting("ui.railExpanded", true);
    expect(announcedKeys).toEqual(["ui.railExpanded"]);
    expect(await run.settings.getSetting("ui.railExpanded", false)).toBe(true);
    expect(await run.persisted()).toEqual({ "setting.ui.railExpanded": true });
  });
});

describe("a setting write that fails", () => {
  it("is still announced", async () => {
    const run = await startBackendRun("plain");
    run.bridge?.fail("plugin:store|set", "store is read-only");
    await run.settings.setSetting("theme", "light");
    expect(announcedKeys).toEqual(["theme"]);
  });
});
