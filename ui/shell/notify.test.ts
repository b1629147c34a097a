import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TOAST_EVENT } from "../data/events";
import { setSetting } from "../data/settings";
import { postSystemNotification } from "../platform/notifications";
import { notify } from "./notify";

vi.mock("../platform/notifications", () => ({ postSystemNotification: vi.fn(async () => undefined) }));

const toasts: unknown[] = [];
const recordToast = (event: Event) => toasts.push((event as CustomEvent<unknown>).detail);

beforeEach(() => {
  localStorage.clear();
  toasts.length = 0;
  vi.mocked(postSystemNotification).mockClear();
  window.addEventListener(TOAST_EVENT, recordToast);
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2025, 5, 10, 14, 30));
});

afterEach(() => {
  window.removeEventListener(TOAST_EVENT, recordToast);
  vi.useRealTimers();
});

async function seed(settings: Record<string, unknown>) {
  for (const [key, value] of Object.entries(settings)) await setSetting(key, value);
}

describe("notify", () => {
  it.each([
    ["defaults", {}, true, false],
    ["channel in", { "notify.channel": "in" }, true, false],
    ["channel system", { "notify.channel": "system" }, false, true],
    ["channel both", { "notify.channel": "both" }, true, true],
    ["an unknown channel", { "notify.channel": "pager" }, false, false],
    ["the kind switched off", { "notify.aiDone": false, "notify.channel": "both" }, false, false],
    ["another kind switched off", { "notify.lowToken": false, "notify.channel": "both" }, true, true],
    ["quiet hours on outside them", { "notify.dnd": true, "notify.channel": "both" }, true, true],
  ])("with %s: toast %s, system %s", async (_case, settings, toast, system) => {
    await seed(settings);
    await notify("aiDone", "Answer ready", "Your chat has a reply");
    expect(toasts).toEqual(toast ? [{ title: "Answer ready", body: "Your chat has a reply" }] : []);
    expect(vi.mocked(postSystemNotification).mock.calls).toEqual(system ? [["Answer ready", "Your chat has a reply"]] : []);
  });

  it.each([
    [22, 0, false],
    [23, 59, false],
    [0, 0, false],
    [6, 59, false],
    [7, 0, true],
    [21, 59, true],
  ])("with quiet hours on, at %i:%i delivers: %s", async (hour, minute, delivered) => {
    vi.setSystemTime(new Date(2025, 5, 10, hour, minute));
    await seed({ "notify.dnd": true });
    await notify("lowToken", "Low token balance", "You have 0 tokens left.");
    expect(toasts.length).toBe(delivered ? 1 : 0);
  });

  it("quiet hours off deliver at night", async () => {
    vi.setSystemTime(new Date(2025, 5, 10, 23, 0));
    await notify("lowToken", "Low token balance", "You have 0 tokens left.");
    expect(toasts.length).toBe(1);
  });

  it("never fails, even when the system notification does", async () => {
    vi.mocked(postSystemNotification).mockRejectedValueOnce(new Error("bus gone"));
    await seed({ "notify.channel": "system" });
    await expect(notify("aiDone", "t", "b")).resolves.toBeUndefined();
  });
});
