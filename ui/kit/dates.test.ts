import { describe, expect, it } from "vitest";
import { daysInMonth, formatTypedDate, isLeapYear, parseTypedDate } from "./dates";

describe("a typed date", () => {
  it.each([
    ["24/08/2026", "2026-08-24"],
    ["1/2/2026", "2026-02-01"],
    [" 05/11/2025 ", "2025-11-05"],
    ["31/12/1999", "1999-12-31"],
    ["29/02/2024", "2024-02-29"],
    ["29/02/2000", "2000-02-29"],
    ["30/04/2026", "2026-04-30"],
  ])("%j is %s", (text, iso) => {
    expect(parseTypedDate(text)).toBe(iso);
  });

  it.each([
    ["", "empty"],
    ["29/02/2025", "29 February outside a leap year"],
    ["29/02/1900", "a century that is no leap year"],
    ["31/04/2026", "a day April does not have"],
    ["32/01/2026", "day 32"],
    ["00/01/2026", "day 0"],
    ["15/13/2026", "month 13"],
    ["15/00/2026", "month 0"],
    ["1/1/26", "a two-digit year"],
    ["24-08-2026", "dashes"],
    ["2026-08-24", "an ISO date"],
    ["24/08/2026x", "trailing text"],
    ["124/08/2026", "a three-digit day"],
    ["01/01/0000", "year 0"],
  ])("%j (%s) is no date", (text) => {
    expect(parseTypedDate(text)).toBeNull();
  });
});

describe("showing an ISO date", () => {
  it.each([
    ["2026-08-24", "24/08/2026"],
    ["2024-02-29", "29/02/2024"],
    [null, ""],
    ["2025-02-29", ""],
    ["24/08/2026", ""],
    ["2026-8-4", ""],
  ])("%j shows as %j", (iso, shown) => {
    expect(formatTypedDate(iso)).toBe(shown);
  });

  it("reads back what it shows for every day of a leap and a common year", () => {
    for (const year of [2024, 2025]) {
      for (let month = 1; month <= 12; month++) {
        for (let day = 1; day <= daysInMonth(year, month); day++) {
          const iso = `${year}-${String(month).padStart(2, "0")}-${String(day).padStart(2, "0")}`;
          expect(parseTypedDate(formatTypedDate(iso))).toBe(iso);
        }
      }
    }
  });

  it.each([
    [2024, true],
    [2025, false],
    [1900, false],
    [2000, true],
  ])("%i is a leap year: %s", (year, leap) => {
    expect(isLeapYear(year)).toBe(leap);
  });
});
