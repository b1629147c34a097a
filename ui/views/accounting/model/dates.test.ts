import { describe, expect, it } from "vitest";
import { compactDay, dateProblem, monthKeyOf, monthNumberLabel, monthShortLabel, typedDay } from "./dates";

describe("ledger dates", () => {
  it.each([
    ["24/08/2026", "2026-08"],
    ["1/2/2026", "2026-02"],
    [" 29/02/2028 ", "2028-02"],
    ["29/02/2000", "2000-02"],
    ["31/12/2025", "2025-12"],
    ["31/04/2026", "invalid"],
    ["29/02/2027", "invalid"],
    ["29/02/1900", "invalid"],
    ["00/01/2026", "invalid"],
    ["1/13/2026", "invalid"],
    ["2026-08-24", "invalid"],
    ["24/08/26", "invalid"],
    ["", "invalid"],
    ["24.08.2026", "invalid"],
  ])("%j is keyed %s", (date, key) => {
    expect(monthKeyOf(date)).toBe(key);
  });

  it.each([
    ["", "required"],
    ["   ", "required"],
    ["31/04/2026", "format"],
    ["hello", "format"],
    ["1/2/2026", null],
  ])("saving with date %j: %s", (date, problem) => {
    expect(dateProblem(date)).toBe(problem);
  });

  it("writes days and month labels", () => {
    const day = new Date(2026, 7, 28);
    expect(typedDay(day)).toBe("28/08/2026");
    expect(compactDay(day)).toBe("260828");
    expect(typedDay(new Date(2026, 0, 5))).toBe("05/01/2026");
    expect(monthNumberLabel("2026-08")).toBe("8/2026");
    expect(monthShortLabel("2026-01", ["Jan"])).toBe("Jan 2026");
    expect(monthShortLabel("2026-12", Array.from({ length: 12 }, (_, i) => `Thg ${i + 1}`))).toBe("Thg 12 2026");
  });
});
