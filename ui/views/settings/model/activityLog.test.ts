import { beforeEach, describe, expect, it, vi } from "vitest";
import { ACTIVITY_LOG_CAP, ACTIVITY_LOG_KEY, clearActivityLog, formatCacheSize, logActivity, readActivityLog } from "./activityLog";

function stored(): Array<{ id: string; at: number; label: string }> {
  return JSON.parse(localStorage.getItem(`korvane:${ACTIVITY_LOG_KEY}`) ?? "[]");
}

beforeEach(() => localStorage.clear());

describe("activity log", () => {
  it("puts the newest entry first with an act_ id and the time", async () => {
    vi.setSystemTime(new Date(Date.UTC(2026, 1, 2, 3, 4, 5)));
    await logActivity("first");
    vi.setSystemTime(new Date(Date.UTC(2026, 1, 2, 3, 4, 6)));
    await logActivity("second");
    vi.useRealTimers();
    const log = stored();
    expect(log.map((entry) => entry.label)).toEqual(["second", "first"]);
    expect(log[0].at).toBe(Date.UTC(2026, 1, 2, 3, 4, 6));
    expect(log[0].id).toMatch(/^act_[0-9a-z]+$/);
    expect(log[0].id).not.toBe(log[1].id);
  });

  it("keeps the 500 newest entries: the 501st write drops the oldest", async () => {
    const full = Array.from({ length: ACTIVITY_LOG_CAP }, (_, index) => ({ id: `act_${index}`, at: index, label: `old ${index}` }));
    localStorage.setItem(`korvane:${ACTIVITY_LOG_KEY}`, JSON.stringify(full));
    await logActivity("new");
    const log = stored();
    expect(log).toHaveLength(500);
    expect(log[0].label).toBe("new");
    expect(log[1].label).toBe("old 0");
    expect(log.at(-1)?.label).toBe("old 498");
  });

  it("keeps every entry of changes logged at the same time, in the order they were logged", async () => {
    await Promise.all([logActivity("theme"), logActivity("language"), logActivity("font size")]);
    expect(stored().map((entry) => entry.label)).toEqual(["font size", "language", "theme"]);
  });

  it("clears after the entries already on their way, which do not come back", async () => {
    await Promise.all([logActivity("before"), clearActivityLog(), logActivity("after")]);
    expect(stored().map((entry) => entry.label)).toEqual(["after"]);
  });

  it("announces each change and survives a stored value that is not a list", async () => {
    localStorage.setItem(`korvane:${ACTIVITY_LOG_KEY}`, JSON.stringify({ broken: true }));
    const heard = vi.fn();
    window.addEventListener("korvane:settings-cache-changed", heard);
    await logActivity("after damage");
    window.removeEventListener("korvane:settings-cache-changed", heard);
    expect(heard).toHaveBeenCalledTimes(1);
    expect((await readActivityLog()).map((entry) => (entry as { label: string }).label)).toEqual(["after damage"]);
  });

  it.each([
    [0, "0 KB"],
    [1, "1 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1500, "1.5 KB"],
    [10 * 1024 + 100, "10.1 KB"],
  ])("writes a cache of %i characters as %s", (chars, text) => {
    expect(formatCacheSize(chars)).toBe(text);
  });
});
