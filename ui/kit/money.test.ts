import { describe, expect, it } from "vitest";
import { MAX_MONEY, caretAfterDigits, formatMoney, groupMoney, readMoney } from "./money";

describe("reading an amount", () => {
  it.each([
    ["1250000", 1_250_000],
    ["1.250.000 ₫", 1_250_000],
    ["1,250,000", 1_250_000],
    ["1 250 000 đ", 1_250_000],
    ["  48.200.000 VND ", 48_200_000],
    ["0", 0],
    ["000120", 120],
    ["1,250,000.50", 1_250_000],
    ["1.250.000,5 ₫", 1_250_000],
    // One kind of separator only: it groups thousands, never a fraction.
    ["1.250", 1250],
    ["12,50", 1250],
    ["-500", 500],
    ["abc", null],
    ["", null],
    ["₫", null],
    [String(MAX_MONEY), MAX_MONEY],
  ])("%j reads %j", (text, value) => {
    expect(readMoney(text)).toEqual({ ok: true, value });
  });

  it.each([String(MAX_MONEY + 1), "99999999999999999999", "1" + "0".repeat(30)])("%s is more than a number holds exactly and is refused", (text) => {
    expect(readMoney(text)).toEqual({ ok: false });
  });
});

describe("showing an amount", () => {
  it.each([
    [null, ""],
    [0, "0"],
    [999, "999"],
    [1000, "1,000"],
    [1_250_000, "1,250,000"],
    [MAX_MONEY, "9,007,199,254,740,991"],
  ])("%j shows as %j", (value, shown) => {
    expect(groupMoney(value)).toBe(shown);
  });

  it("adds the currency after a space", () => {
    expect(formatMoney(48_200_000)).toBe("48,200,000 ₫");
  });

  it.each([
    ["1,250,000", 0, 0],
    ["1,250,000", 1, 1],
    ["1,250,000", 2, 3],
    ["1,250,000", 4, 5],
    ["1,250,000", 7, 9],
    ["1,250,000", 12, 9],
  ])("in %s the caret after %i digits stands at %i", (shown, digits, caret) => {
    expect(caretAfterDigits(shown, digits)).toBe(caret);
  });
});
