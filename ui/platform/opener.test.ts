import { afterEach, describe, expect, it, vi } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { setHostBridgeForTests } from "./host";
import { openExternalUrl, openWithDefaultApp, revealInFolder } from "./opener";

afterEach(() => {
  setHostBridgeForTests(undefined);
  vi.restoreAllMocks();
});

const url = "https://example.test/pricing";

describe("openExternalUrl", () => {
  it("outside the desktop host opens a new window without opener or referrer", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await openExternalUrl(url);
    expect(open).toHaveBeenCalledWith(url, "_blank", "noopener,noreferrer");
  });

  it("outside the desktop host never throws, even when the window cannot open", async () => {
    vi.spyOn(window, "open").mockImplementation(() => {
      throw new Error("pop-up blocked");
    });
    await expect(openExternalUrl(url)).resolves.toBeUndefined();
  });

  it("inside the desktop host hands the address to the system", async () => {
    const bridge = new FakeBridge({ "plugin:opener|open_url": null });
    setHostBridgeForTests(bridge);
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await openExternalUrl(url);
    expect(bridge.argsOf("plugin:opener|open_url")).toEqual([{ url }]);
    expect(open).not.toHaveBeenCalled();
  });

  it("falls back to a new window when the host refuses", async () => {
    setHostBridgeForTests(new FakeBridge().fail("plugin:opener|open_url", "URL not allowed"));
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await openExternalUrl(url);
    expect(open).toHaveBeenCalledWith(url, "_blank", "noopener,noreferrer");
  });
});

describe.each([
  ["openWithDefaultApp", openWithDefaultApp, "plugin:opener|open_path"],
  ["revealInFolder", revealInFolder, "plugin:opener|reveal_item_in_dir"],
] as const)("%s", (_, call, command) => {
  it(`sends ${command} with the path`, async () => {
    const bridge = new FakeBridge({ [command]: null });
    setHostBridgeForTests(bridge);
    await call("/home/ana/report.pdf");
    expect(bridge.calls).toEqual([{ name: command, args: { path: "/home/ana/report.pdf" } }]);
  });

  it("is silent when the host fails", async () => {
    setHostBridgeForTests(new FakeBridge().fail(command, "path not allowed"));
    await expect(call("/etc/passwd")).resolves.toBeUndefined();
  });

  it("does nothing outside the desktop host", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await expect(call("/home/ana/report.pdf")).resolves.toBeUndefined();
    expect(open).not.toHaveBeenCalled();
  });
});
