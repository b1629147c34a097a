import { describe, expect, it } from "vitest";
import { translate } from "./translate";

const tables = {
  en: { "a.both": "Both EN", "a.enOnly": "Only EN" },
  vi: { "a.both": "Cả hai VI", "a.viOnly": "Chỉ VI" },
};

describe("translate", () => {
  it.each([
    ["vi", "a.both", "fallback", "Cả hai VI"],
    ["vi", "a.enOnly", "fallback", "Only EN"],
    ["vi", "a.nowhere", "fallback", "fallback"],
    ["vi", "a.nowhere", undefined, "a.nowhere"],
    ["en", "a.both", "fallback", "Both EN"],
    ["en", "a.viOnly", "fallback", "fallback"],
    ["en", "a.nowhere", undefined, "a.nowhere"],
  ] as const)("in %s, %s with fallback %s gives %s", (locale, key, fallback, expected) => {
    expect(translate(tables, locale, key, fallback)).toBe(expected);
  });
});
