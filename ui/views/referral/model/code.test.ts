import { afterEach, describe, expect, it, vi } from "vitest";
import { CODE_ALPHABET, inviteLink, isReferralCode, makeReferralCode, shortCode } from "./code";

afterEach(() => {
  vi.restoreAllMocks();
});

/** A random source that hands out the bytes given, in order. */
function bytesOf(...values: number[]) {
  return (bytes: Uint8Array) => {
    bytes.set(values.slice(0, bytes.length));
    return bytes;
  };
}

describe("the code alphabet", () => {
  it("has 32 distinct characters and none of I, O, 0 or 1", () => {
    expect(new Set(CODE_ALPHABET).size).toBe(32);
    expect(CODE_ALPHABET).toMatch(/^[A-HJ-NP-Z2-9]+$/);
  });
});

describe("a new referral code", () => {
  it.each([
    [[0, 1, 2, 3, 4, 5], "KVN-ABCDEF"],
    [[31, 30, 29, 28, 27, 26], "KVN-987654"],
    [[32, 64, 96, 255, 224, 8], "KVN-AAA9AJ"],
    [[7, 8, 13, 14, 24, 25], "KVN-HJPQ23"],
  ])("from the bytes %j is %s", (bytes, code) => {
    expect(makeReferralCode(bytesOf(...bytes))).toBe(code);
  });

  it("is drawn from the web view's cryptographic random source", () => {
    const source = vi.spyOn(crypto, "getRandomValues");
    const code = makeReferralCode();
    expect(source).toHaveBeenCalledTimes(1);
    expect(source.mock.calls[0]?.[0]).toHaveLength(6);
    expect(isReferralCode(code)).toBe(true);
  });

  it("uses every character about equally often", () => {
    const counts = new Map<string, number>();
    for (let run = 0; run < 4_000; run++) {
      for (const char of makeReferralCode().slice(4)) counts.set(char, (counts.get(char) ?? 0) + 1);
    }
    // 24,000 draws: 750 expected per character; a skewed draw (a modulo bias, a missing character) falls far outside.
    expect([...counts.keys()].sort().join("")).toBe([...CODE_ALPHABET].sort().join(""));
    for (const count of counts.values()) {
      expect(count).toBeGreaterThan(600);
      expect(count).toBeLessThan(900);
    }
  });
});

describe("the code form", () => {
  it.each([
    ["KVN-AB23CD", true],
    ["KVN-ABCDEF", true],
    ["KVN-AB23C", false],
    ["KVN-AB23CDE", false],
    ["KVN-AB23CI", false],
    ["KVN-AB23C0", false],
    ["kvn-ab23cd", false],
    ["XYZ-AB23CD", false],
    [" KVN-AB23CD", false],
    [null, false],
    [12345, false],
  ])("%j is a code: %s", (value, valid) => {
    expect(isReferralCode(value)).toBe(valid);
  });

  it("shows without its prefix on the chip", () => {
    expect(shortCode("KVN-AB23CD")).toBe("AB23CD");
  });
});

describe("the invite link", () => {
  it.each([
    ["http://127.0.0.1:8787", "http://127.0.0.1:8787/r/KVN-AB23CD"],
    ["https://korvane.example/", "https://korvane.example/r/KVN-AB23CD"],
    ["https://korvane.example//", "https://korvane.example/r/KVN-AB23CD"],
  ])("on %s is %s", (origin, link) => {
    expect(inviteLink(origin, "KVN-AB23CD")).toBe(link);
  });

  it.each([
    ["a slash and a dot segment", "old/../x", "https://korvane.example/r/old%2F..%2Fx"],
    ["a space and a query", "my code?a=1", "https://korvane.example/r/my%20code%3Fa%3D1"],
    ["letters with marks", "MÃ-1", "https://korvane.example/r/M%C3%83-1"],
  ])("keeps a kept code with %s inside its own path segment", (_, code, link) => {
    expect(inviteLink("https://korvane.example", code)).toBe(link);
  });
});
