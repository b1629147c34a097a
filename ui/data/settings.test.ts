import { act, renderHook } from "@testing-library/react";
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

describe("a setting the run already holds", () => {
  it.each([
    ["plain", undefined],
    ["encrypted", { value: "en" }],
  ] as const)("in the %s back end: known once read or written, never before the run is decided", async (backend, unread) => {
    const run = await startBackendRun(backend, { "setting.theme": "light" });
    expect(run.settings.knownSetting("theme", "dark")).toBeUndefined();
    await run.settings.getSetting("theme", "dark");
    expect(run.settings.knownSetting("theme", "dark")).toEqual({ value: "light" });
    await run.settings.setSetting("theme", "dark");
    expect(run.settings.knownSetting("theme", "system")).toEqual({ value: "dark" });
    // The plain file is read key by key; the encrypted map is in memory whole.
    expect(run.settings.knownSetting("lang", "en")).toEqual(unread);
  });

  it("in the browser's storage: never, since a read answers at once", async () => {
    const run = await startBackendRun("browser", { "setting.theme": "light" });
    await run.settings.getSetting("theme", "dark");
    expect(run.settings.knownSetting("theme", "dark")).toBeUndefined();
  });

  it("in the plain back end: a read that answers after a newer write does not bring the old value back", async () => {
    const run = await startBackendRun("plain", { "setting.theme": "light" });
    await run.settings.getSetting("lang", "en");
    let answer = (): void => undefined;
    run.bridge?.handle("plugin:store|get", () => new Promise((done) => (answer = () => done({ exists: true, value: "light" }))));
    const reading = run.settings.getSetting("theme", "system");
    await run.settings.setSetting("theme", "dark");
    answer();
    expect(await reading).toBe("light");
    expect(run.settings.knownSetting("theme", "system")).toEqual({ value: "dark" });
  });

  it("is drawn by a view from its first render, and the read that follows draws nothing again", async () => {
    const run = await startBackendRun("plain", { "setting.files.hidden": ["/a"] });
    await run.settings.getSetting("files.hidden", []);
    const { useSetting } = await import("./useSetting");
    const renders: Array<[readonly string[], boolean]> = [];
    renderHook(() => {
      const [value, , loaded] = useSetting<readonly string[]>("files.hidden", [], { parse: (stored) => (Array.isArray(stored) ? [...stored] : undefined) });
      renders.push([value, loaded]);
    });
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(run.bridge?.argsOf("plugin:store|get").map((args) => args.key)).toEqual(["setting.files.hidden", "setting.files.hidden"]);
    expect(renders).toEqual([[["/a"], true]]);
  });
});
