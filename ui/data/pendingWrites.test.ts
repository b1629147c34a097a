import { describe, expect, it } from "vitest";
import type { FakeBridge } from "../test/fakeBridge";
import { startBackendRun } from "../test/backendRuns";

const CONTACTS = [{ name: "Lê Văn C" }];

/** Whether the host holds the setting and the record once the calls up to `upTo` are made. */
function hostHolds(bridge: FakeBridge, upTo: number, backend: "encrypted" | "plain"): boolean {
  const calls = bridge.calls.slice(0, upTo);
  if (backend === "encrypted") {
    const last = calls.filter((call) => call.name === "enc_save").at(-1);
    if (last === undefined) return false;
    const map = JSON.parse(String(last.args.plaintextJson)) as Record<string, unknown>;
    return map["setting.theme"] === "light" && JSON.stringify(map["crm.contacts"]) === JSON.stringify(CONTACTS);
  }
  const lastIndex = (matches: (call: (typeof calls)[number]) => boolean) =>
    calls.reduce((found, call, index) => (matches(call) ? index : found), -1);
  const lastSet = (key: string) => lastIndex((call) => call.name === "plugin:store|set" && call.args.key === key);
  const lastSave = lastIndex((call) => call.name === "plugin:store|save");
  const setTheme = lastSet("setting.theme");
  const setContacts = lastSet("crm.contacts");
  return setTheme >= 0 && setContacts >= 0 && lastSave > Math.max(setTheme, setContacts);
}

describe.each(["encrypted", "plain"] as const)("in the %s back end", (backend) => {
  it("settleWrites resolves once writes begun just before have reached the host", async () => {
    const run = await startBackendRun(backend);
    const { settleWrites } = await import("./pendingWrites");
    const bridge = run.bridge as FakeBridge;
    void run.settings.setSetting("theme", "light");
    void run.workData.saveValue("crm.contacts", CONTACTS);
    expect(hostHolds(bridge, bridge.calls.length, backend)).toBe(false);
    await settleWrites();
    expect(hostHolds(bridge, bridge.calls.length, backend)).toBe(true);
  });

  it("the title bar's close waits for them before the window goes", async () => {
    const run = await startBackendRun(backend);
    const { runWindowAction } = await import("../shell/titlebar/windowActions");
    const bridge = run.bridge as FakeBridge;
    bridge.answer("plugin:window|close", null);
    void run.settings.setSetting("theme", "light");
    void run.workData.saveValue("crm.contacts", CONTACTS);
    await runWindowAction("close");
    const closedAt = bridge.calls.findIndex((call) => call.name === "plugin:window|close");
    expect(closedAt).toBeGreaterThan(0);
    expect(hostHolds(bridge, closedAt, backend)).toBe(true);
  });

  it("the host's quit request (SIGTERM) is answered only once they have reached the host", async () => {
    const run = await startBackendRun(backend);
    await import("./pendingWrites");
    const bridge = run.bridge as FakeBridge;
    void run.settings.setSetting("theme", "light");
    void run.workData.saveValue("crm.contacts", CONTACTS);
    const writes: Promise<unknown>[] = [];
    window.dispatchEvent(new CustomEvent("korvane:quit-requested", { detail: { waitFor: (write: Promise<unknown>) => writes.push(write) } }));
    expect(writes.length).toBeGreaterThan(0);
    expect(hostHolds(bridge, bridge.calls.length, backend)).toBe(false);
    await Promise.allSettled(writes);
    expect(hostHolds(bridge, bridge.calls.length, backend)).toBe(true);
  });
});
