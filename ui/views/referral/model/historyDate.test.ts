import { describe, expect, it } from "vitest";
import { historyTime } from "./historyDate";

describe("the time of a reward", () => {
  it.each([
    [new Date(2026, 7, 26, 14, 5), "en", "Aug 26, 2026 · 14:05"],
    [new Date(2026, 0, 3, 0, 0), "en", "Jan 03, 2026 · 00:00"],
    [new Date(2026, 11, 31, 23, 59), "en", "Dec 31, 2026 · 23:59"],
    [new Date(2026, 7, 26, 14, 5), "vi", "26/08/2026 · 14:05"],
  ] as const)("%s in %s reads %s", (date, locale, text) => {
    expect(historyTime(date.getTime(), locale)).toBe(text);
  });
});
