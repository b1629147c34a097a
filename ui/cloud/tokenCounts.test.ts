import { describe, expect, it } from "vitest";
import type { TokenEstimateInput } from "./tokenCounts";
import { cloudNodeInfo, estimateTokens, formatTokenCount } from "./tokenCounts";

describe("estimateTokens", () => {
  it.each<[TokenEstimateInput, number]>([
    [{}, 90],
    [{ noSystem: true }, 0],
    [{ inputChars: 3 }, 91],
    [{ inputChars: 1000 }, 340],
    [{ inputChars: -40, historyChars: 4, contextChars: 5, noSystem: true }, 3],
    [{ historyChars: 8, noOutput: true }, 92],
  ])("%j gives %i", (input, expected) => {
    expect(estimateTokens(input)).toBe(expected);
  });
});

describe("formatTokenCount", () => {
  it.each([
    [0, "0"],
    [9999, "9,999"],
    [10000, "10k"],
    [10499, "10k"],
    [10500, "11k"],
    [12600, "13k"],
    [1_250_000, "1250k"],
  ])("%i shows as %s", (n, expected) => {
    expect(formatTokenCount(n)).toBe(expected);
  });
});

it("the cloud node has no model until an answer names one", async () => {
  await expect(cloudNodeInfo()).resolves.toEqual({ model: "", kind: "cloud" });
});
