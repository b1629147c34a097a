// Token custody and the service request inside the desktop host: keychain and HTTP plug-in.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setHostBridgeForTests } from "../platform/host";
import { FakeBridge } from "../test/fakeBridge";
import { getAuthToken, signOut, storeAuthToken } from "./authToken";
import { serviceFetch } from "./serviceFetch";

const settings = new Map<string, unknown>();
vi.mock("../data/settings", () => ({
  getSetting: vi.fn(async (key: string, fallback: unknown) => (settings.has(key) ? settings.get(key) : fallback)),
  setSetting: vi.fn(async (key: string, value: unknown) => {
    settings.set(key, value);
  }),
}));

let bridge: FakeBridge;
let keychain: Map<string, string>;

beforeEach(() => {
  settings.clear();
  keychain = new Map();
  bridge = new FakeBridge()
    .handle("keychain_get", ({ key }) => keychain.get(String(key)) ?? null)
    .handle("keychain_set", ({ key, value }) => {
      keychain.set(String(key), String(value));
      return null;
    })
    .handle("keychain_delete", ({ key }) => {
      keychain.delete(String(key));
      return null;
    });
  setHostBridgeForTests(bridge);
});
afterEach(() => setHostBridgeForTests(undefined));

describe("sign-in token in the keychain", () => {
  it.each([
    ["a kept token, trimmed", " abc ", "", "abc"],
    ["spaces only", "   ", "", null],
    ["nothing", undefined, "", null],
  ])("reads %s", async (_name, kept, setting, expected) => {
    if (kept !== undefined) keychain.set("jwt", kept);
    settings.set("auth.jwt", setting);
    await expect(getAuthToken()).resolves.toBe(expected);
  });

  it("moves a token found in the setting to the keychain once", async () => {
    settings.set("auth.jwt", "  old-token ");
    await expect(getAuthToken()).resolves.toBe("old-token");
    expect(keychain.get("jwt")).toBe("old-token");
    expect(settings.get("auth.jwt")).toBe("");
    await expect(getAuthToken()).resolves.toBe("old-token");
    expect(bridge.argsOf("keychain_set")).toHaveLength(1);
  });

  it("reads as signed out when the keychain fails", async () => {
    bridge.fail("keychain_get", "Keychain unavailable.");
    settings.set("auth.jwt", "tok");
    await expect(getAuthToken()).resolves.toBeNull();
  });

  it("stores into the keychain, and a keychain failure reaches the caller", async () => {
    await storeAuthToken("t1");
    expect(keychain.get("jwt")).toBe("t1");
    expect(settings.has("auth.jwt")).toBe(false);
    bridge.fail("keychain_set", "Keychain unavailable.");
    await expect(storeAuthToken("t2")).rejects.toThrow("Keychain unavailable.");
  });

  it("signs out locally even when the keychain entry cannot be deleted", async () => {
    keychain.set("jwt", "t1");
    settings.set("auth.user", { id: "u" });
    await signOut();
    expect(keychain.has("jwt")).toBe(false);
    expect(settings.get("auth.jwt")).toBe("");
    expect(settings.get("auth.user")).toBeNull();
    bridge.fail("keychain_delete", "Keychain unavailable.");
    settings.set("auth.user", { id: "u" });
    await expect(signOut()).resolves.toBeUndefined();
    expect(settings.get("auth.user")).toBeNull();
  });
});

describe("serviceFetch through the HTTP plug-in", () => {
  it("passes the request and answers a fetch-like response", async () => {
    bridge.answer("plugin:http|fetch", { status: 201, statusText: "Created", headers: {}, body: '{"a":1}', url: "u" });
    const response = await serviceFetch("http://127.0.0.1:8787/api/v1/x", {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: "{}",
    });
    expect(bridge.argsOf("plugin:http|fetch")[0]).toMatchObject({
      url: "http://127.0.0.1:8787/api/v1/x",
      method: "POST",
      headers: { "content-type": "application/json" },
      body: "{}",
    });
    expect([response.status, response.ok, response.statusText]).toEqual([201, true, "Created"]);
    await expect(response.json()).resolves.toEqual({ a: 1 });
    await expect(response.text()).resolves.toBe('{"a":1}');
  });

  it("sends no body at all for a request without one", async () => {
    bridge.answer("plugin:http|fetch", { status: 200, statusText: "", headers: {}, body: "", url: "u" });
    await serviceFetch("u", { headers: { authorization: "Bearer t" } });
    const args = bridge.argsOf("plugin:http|fetch")[0] ?? {};
    expect(args.method).toBe("GET");
    expect("body" in args).toBe(false);
  });

  it.each([
    [199, false],
    [200, true],
    [299, true],
    [300, false],
    [404, false],
  ])("status %i is ok: %s", async (status, ok) => {
    bridge.answer("plugin:http|fetch", { status, statusText: "", headers: {}, body: "", url: "u" });
    expect((await serviceFetch("u")).ok).toBe(ok);
  });

  it("an abort cancels the host request by its id and rejects with AbortError", async () => {
    let finish: (value: unknown) => void = () => undefined;
    bridge.handle("plugin:http|fetch", () => new Promise((resolve) => (finish = resolve)));
    bridge.answer("plugin:http|cancel", null);
    const controller = new AbortController();
    const pending = serviceFetch("u", { signal: controller.signal });
    await Promise.resolve();
    controller.abort();
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
    const rid = bridge.argsOf("plugin:http|fetch")[0]?.rid;
    expect(typeof rid).toBe("number");
    expect(bridge.argsOf("plugin:http|cancel")).toEqual([{ rid }]);
    finish({ status: 200, body: "" });
  });

  it("gives every request its own id", async () => {
    bridge.answer("plugin:http|fetch", { status: 200, statusText: "", headers: {}, body: "", url: "u" });
    await serviceFetch("u", { signal: new AbortController().signal });
    await serviceFetch("u", { signal: new AbortController().signal });
    const [first, second] = bridge.argsOf("plugin:http|fetch");
    expect(first?.rid).not.toBe(second?.rid);
  });

  it("an already aborted signal sends nothing", async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(serviceFetch("u", { signal: controller.signal })).rejects.toMatchObject({ name: "AbortError" });
    expect(bridge.names()).toEqual([]);
  });

  it("a host failure reaches the caller with its sentence", async () => {
    bridge.fail("plugin:http|fetch", "Connection refused.");
    await expect(serviceFetch("u")).rejects.toThrow("Connection refused.");
  });
});
