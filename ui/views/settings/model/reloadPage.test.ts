import { afterEach, describe, expect, it, vi } from "vitest";
import { FakeBridge } from "../../../test/fakeBridge";
import { startRun } from "../../../test/freshModules";
import { withEncryptedHost } from "../../../test/hostFixtures";

const realLocation = window.location;
afterEach(() => {
  Object.defineProperty(window, "location", { value: realLocation, configurable: true });
});

describe("reloading the page", () => {
  it("waits until a change made just before is in the encrypted file", async () => {
    const bridge = new FakeBridge();
    const host = withEncryptedHost(bridge, { "setting.theme": "dark" });
    const run = await startRun(bridge);
    const { reloadPage } = await import("./reloadPage");
    const savesAtReload: string[][] = [];
    const reload = vi.fn(() => savesAtReload.push([...host.saved]));
    Object.defineProperty(window, "location", { value: { ...realLocation, reload }, configurable: true });

    await run.settings.setSetting("theme", "light");
    await reloadPage();
    expect(reload).toHaveBeenCalledTimes(1);
    expect(savesAtReload[0].map((text) => JSON.parse(text))).toEqual([{ "setting.theme": "light" }]);
  });
});
