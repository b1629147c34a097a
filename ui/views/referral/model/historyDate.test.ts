import { describe, expect, it } from "vitest";
import { historyTime } from "./historyDate";

describe("the time of a reward", () => {
  it.each([
    [new Date(2026, 7, 26, 14, 5), "Aug 26, 2026 · 14:05"],
    [new Date(2026, 0, 3, 0, 0), "Jan 03, 2026 · 00:00"],
    [new Date(2026, 11, 31, 23, 59), "Dec 31, 2026 · 23:59"],
  ] as const)("%s reads %s", (date, text) => {
    expect(historyTime(date.getTime())).toBe(text);
  });
});
