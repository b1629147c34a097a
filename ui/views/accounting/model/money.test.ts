import { describe, expect, it } from "vitest";
import {
  MAX_AMOUNT,
  containedVatUnits,
  formatCents,
  formatDong,
  marginOf,
  millions,
  plainDecimal,
  priceCents,
  readAmount,
  readPrice,
  readQty,
  roundDiv,
  signedDong,
  vatToDong,
} from "./money";

describe("ledger amounts", () => {
  it.each([
    ["1.500.000", 1_500_000],
    ["1,500,000", 1_500_000],
    ["1500000 ₫", 1_500_000],
    ["12,5", 125],
    ["", 0],
    ["abc", 0],
    ["000123", 123],
    [String(MAX_AMOUNT), MAX_AMOUNT],
  ])("%j reads %d", (typed, value) => {
    expect(readAmount(typed)).toEqual({ ok: true, value });
  });

  it.each([["9007199254740992"], ["99999999999999999999"], ["1".repeat(40)]])("%s is refused: past the exact range", (typed) => {
    expect(readAmount(typed)).toEqual({ ok: false });
  });

  it.each([
    [48_200_000, "48,200,000 ₫"],
    [0, "0 ₫"],
    [1234.5, "1,235 ₫"],
    [9_007_199_254_740_991n, "9,007,199,254,740,991 ₫"],
    [18_014_398_509_481_982n, "18,014,398,509,481,982 ₫"],
  ])("%s shows as %s", (value, shown) => {
    expect(formatDong(value)).toBe(shown);
  });

  it("signs income with + and expenses with U+2212", () => {
    expect(signedDong(48_200_000, true)).toBe("+48,200,000 ₫");
    expect(signedDong(12_980_000, false)).toBe("\u221212,980,000 ₫");
    expect(signedDong(-2_000_000n, false)).toBe("\u22122,000,000 ₫");
  });

  it.each([
    [48_200_000, "48.2M"],
    [1_245_000, "1.2M"],
    [64_500_000, "64.5M"],
    [0, "0M"],
    [999_999, "1M"],
  ])("chart caption of %d is %s", (value, caption) => {
    expect(millions(value)).toBe(caption);
  });

  it.each([
    [0n, 0n, 0],
    [-5_000_000n, 0n, 0],
    [1n, 3n, 33.3333],
    [35_000_000n, 100_000_000n, 35],
  ])("margin of profit %s over revenue %s is %d", (profit, revenue, margin) => {
    expect(marginOf(profit, revenue)).toBeCloseTo(margin, 4);
  });
});

describe("contained VAT", () => {
  it.each([
    [11_000_000, 10, 1_000_000n],
    [10_800_000, 8, 800_000n],
    [10_500_000, 5, 500_000n],
    [48_200_000, 0, 0n],
    [1, 10, 0n],
    [6, 10, 1n],
    [MAX_AMOUNT, 10, 818_836_295_885_545n],
  ])("%d at %d%% contains %s đồng", (amount, rate, vat) => {
    expect(vatToDong(containedVatUnits(amount, rate))).toBe(vat);
  });

  it("is summed exactly before it is rounded: eleven entries of 16 ₫ at 10% hold 16 ₫, not 11 × 1 ₫", () => {
    let units = 0n;
    for (let i = 0; i < 11; i++) units += containedVatUnits(16, 10);
    expect(vatToDong(units)).toBe(16n);
    expect(11n * vatToDong(containedVatUnits(16, 10))).toBe(11n);
  });

  it("rounds halves away from zero", () => {
    expect(roundDiv(5n, 10n)).toBe(1n);
    expect(roundDiv(4n, 10n)).toBe(0n);
    expect(roundDiv(-5n, 10n)).toBe(-1n);
    expect(roundDiv(15n, 10n)).toBe(2n);
  });
});

describe("invoice prices", () => {
  it.each([
    ["12,5", 125],
    ["12.5", 125],
    ["1.000", 1000],
    ["1,000", 1000],
    ["1.250.000", 1_250_000],
    ["1.250.000,50", 1_250_000],
    ["1,250,000.5", 1_250_000],
    ["999", 999],
    ["0,29", 29],
    ["", 0],
    ["abc", 0],
    ["12 345 ₫", 12_345],
  ])("%j reads %d đồng", (typed, value) => {
    expect(readPrice(typed)).toEqual({ ok: true, value });
  });

  it("refuses a price past the exact range", () => {
    expect(readPrice("10000000000000")).toEqual({ ok: false });
    expect(readPrice("9999999999999")).toEqual({ ok: true, value: 9_999_999_999_999 });
  });

  it.each([
    [0.1, 10n],
    [0.2, 20n],
    [1234.57, 123_457n],
    [1.005, 101n],
    [9_999_999_999_999.99, 999_999_999_999_999n],
    [1_234_567_890_123.45, 123_456_789_012_345n],
    [0, 0n],
    [-3, 0n],
  ])("stored price %d is %s hundredths", (price, cents) => {
    expect(priceCents(price)).toBe(cents);
  });

  it.each([
    ["5", 5],
    ["", 0],
    ["1,000", 1000],
  ])("quantity %j reads %d", (typed, value) => {
    expect(readQty(typed)).toEqual({ ok: true, value });
  });

  it.each([
    [499_500n, 4, "49.95"],
    [10_489_500n, 4, "1048.95"],
    [1_107_140_400n, 4, "110714.04"],
    [350_000_000n, 2, "3500000"],
    [5n, 2, "0.05"],
    [0n, 4, "0"],
  ])("exact decimal %s at scale %d is %s", (units, scale, text) => {
    expect(plainDecimal(units, scale)).toBe(text);
  });

  it.each([
    [1_234_567n, "12,345.67 ₫"],
    [1_200n, "12 ₫"],
    [5n, "0.05 ₫"],
    [0n, "0 ₫"],
  ])("hundredths %s show as %s", (cents, shown) => {
    expect(formatCents(cents)).toBe(shown);
  });
});
