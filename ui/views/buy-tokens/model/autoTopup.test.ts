import { describe, expect, it } from "vitest";
import { DEFAULT_AUTO_TOPUP, leaveThreshold, parseAutoTopup, parseThreshold, stepThreshold, typeThreshold } from "./autoTopup";

describe("the stored preference", () => {
  it.each([
    [undefined, DEFAULT_AUTO_TOPUP],
    [null, DEFAULT_AUTO_TOPUP],
    ["on", DEFAULT_AUTO_TOPUP],
    [{ on: true, threshold: 8_000, pack: "2.000.000 tokens" }, { on: true, threshold: 8_000, pack: "2.000.000 tokens" }],
    [{ on: true, threshold: "8000" }, { on: true, threshold: 50_000, pack: "500.000 tokens" }],
    [{ on: false, threshold: Number.NaN, pack: "100.000 tokens" }, { on: false, threshold: 50_000, pack: "100.000 tokens" }],
    [{ on: "yes", threshold: 0, pack: "3 tokens" }, { on: false, threshold: 0, pack: "500.000 tokens" }],
  ])("%j reads as %j", (stored, preference) => {
    expect(parseAutoTopup(stored)).toEqual(preference);
  });
});

describe("the threshold field", () => {
  it.each([
    ["0", 0],
    ["1000", 1_000],
    [" 25000 ", 25_000],
    ["", null],
    ["   ", null],
    ["-1", null],
    ["12.5", null],
    ["abc", null],
    ["1.000", 1_000],
    ["50.000", 50_000],
    ["2.000.000", 2_000_000],
    ["1.00", null],
    ["1e3", null],
    ["0x10", null],
    ["9007199254740991", 9_007_199_254_740_991],
    ["9007199254740993", null],
    ["99999999999999999999", null],
    ["100.000.000.000.000.000", null],
  ])("%j parses to %j", (text, value) => {
    expect(parseThreshold(text)).toBe(value);
  });

  it("keeps the typed text and changes the threshold only for a valid text", () => {
    expect(typeThreshold("", 50_000)).toEqual({ text: "", threshold: 50_000 });
    expect(typeThreshold("12", 50_000)).toEqual({ text: "12", threshold: 12 });
    expect(typeThreshold("12x", 12)).toEqual({ text: "12x", threshold: 12 });
    expect(typeThreshold("007", 12)).toEqual({ text: "007", threshold: 7 });
  });

  it.each([
    ["", 50_000, "50000", 50_000],
    ["abc", 3_000, "3000", 3_000],
    ["-5", 3_000, "3000", 3_000],
    ["007", 3_000, "7", 7],
    [" 4000 ", 3_000, "4000", 4_000],
  ])("left with %j over %d shows %j and keeps %d", (text, current, shown, threshold) => {
    expect(leaveThreshold(text, current)).toEqual({ text: shown, threshold });
  });
});

describe("the arrow keys on the threshold", () => {
  it.each<[number, 1 | -1, number]>([
    [50_000, 1, 51_000],
    [50_000, -1, 49_000],
    [500, -1, 0],
    [0, -1, 0],
    [1_500, 1, 2_500],
  ])("from %d by %d give %d", (from, direction, to) => {
    expect(stepThreshold(from, direction)).toBe(to);
  });
});
