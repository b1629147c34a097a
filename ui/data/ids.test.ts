import { afterEach, describe, expect, it, vi } from "vitest";
import { newId } from "./ids";

afterEach(() => {
  vi.useRealTimers();
});

describe("newId", () => {
  it.each([
    ["thr", "thr"],
    ["mksch", "mksch"],
    ["", "id"],
    [undefined, "id"],
  ])("with prefix %j starts with %s, an underscore and the time in base 36", (prefix, kind) => {
    vi.useFakeTimers({ now: new Date("2026-03-01T08:00:00Z") });
    const id = newId(prefix);
    const time = Date.now().toString(36);
    expect(id.startsWith(`${kind}_${time}`)).toBe(true);
    expect(id.slice(`${kind}_${time}`.length)).toMatch(/^[0-9a-z]{0,6}$/);
  });

  it("does not repeat within one millisecond", () => {
    vi.useFakeTimers({ now: new Date("2026-03-01T08:00:00Z") });
    const ids = new Set(Array.from({ length: 1000 }, () => newId("c")));
    expect(ids.size).toBe(1000);
  });
});
