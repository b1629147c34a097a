import { afterEach, describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { HostError, invoke, isDesktop, setHostBridgeForTests } from "./host";

afterEach(() => {
  setHostBridgeForTests(undefined);
});

describe("host bridge detection", () => {
  it("is not the desktop host when the page has no bridge object", () => {
    expect(isDesktop).toBe(false);
  });

  it("follows a bridge installed by a test", () => {
    setHostBridgeForTests(new FakeBridge());
    expect(isDesktop).toBe(true);
  });
});

describe("invoke", () => {
  it("passes the name and arguments and answers the result", async () => {
    const bridge = new FakeBridge({ home_dir: "/home/ana" });
    setHostBridgeForTests(bridge);
    expect(await invoke<string>("home_dir", { unused: 1 })).toBe("/home/ana");
    expect(bridge.calls).toEqual([{ name: "home_dir", args: { unused: 1 } }]);
  });

  it.each([
    ["a sentence", "Invalid path.", "Invalid path."],
    ["an Error", new Error("bridge closed"), "bridge closed"],
    ["another value", 42, "42"],
  ])("turns a rejection with %s into a HostError carrying the text", async (_, reason, message) => {
    setHostBridgeForTests({
      invoke: () => Promise.reject(reason),
      convertFileSrc: (path) => path,
    });
    const failure = await invoke("list_dir").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(HostError);
    expect(failure).toMatchObject({ code: "host-failed", message });
  });

  it("fails as desktop-only without a bridge", async () => {
    await expect(invoke("home_dir")).rejects.toMatchObject({ code: "desktop-only" });
  });
});
