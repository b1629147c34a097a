import { afterEach, describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { setHostBridgeForTests } from "./host";
import { closeWindow, isWindowMaximized, minimizeWindow, startWindowDrag, toggleMaximizeWindow } from "./window";

afterEach(() => setHostBridgeForTests(undefined));

const operations = [
  [minimizeWindow, "plugin:window|minimize"],
  [toggleMaximizeWindow, "plugin:window|toggle_maximize"],
  [closeWindow, "plugin:window|close"],
  [startWindowDrag, "plugin:window|start_dragging"],
] as const;

describe("window operations", () => {
  it.each(operations)("%o calls %s", async (operation, command) => {
    const bridge = new FakeBridge({ [command]: null });
    setHostBridgeForTests(bridge);
    await operation();
    expect(bridge.names()).toEqual([command]);
  });

  it.each(operations)("%o ignores a host failure", async (operation, command) => {
    setHostBridgeForTests(new FakeBridge().fail(command, "The window is gone."));
    await expect(operation()).resolves.toBeUndefined();
  });

  it("do nothing outside the desktop host", async () => {
    for (const [operation] of operations) await expect(operation()).resolves.toBeUndefined();
    expect(await isWindowMaximized()).toBe(false);
  });

  it.each([
    [true, true],
    [false, false],
    ["yes", false],
  ])("reads the maximised state %j as %s", async (answer, expected) => {
    setHostBridgeForTests(new FakeBridge({ "plugin:window|is_maximized": answer }));
    expect(await isWindowMaximized()).toBe(expected);
  });
});
