import { describe, expect, it } from "vitest";
import { oneLine, wordCount } from "./textLines";

describe("wordCount", () => {
  it.each([
    ["", 0],
    ["   \n\t ", 0],
    ["one", 1],
    ["  two  words ", 2],
    ["line one\nline\ttwo", 4],
  ])("%j has %i words", (text, words) => {
    expect(wordCount(text)).toBe(words);
  });
});

describe("oneLine", () => {
  it.each([
    ["", 5, "(empty)", "(empty)"],
    [" \n ", 5, "(empty)", "(empty)"],
    ["a\n\n  b", 5, "-", "a b"],
    ["abcde", 5, "-", "abcde"],
    ["abcdef", 5, "-", "abcde…"],
    ["  abc  def  ", 5, "-", "abc d…"],
  ])("%j cut at %i", (text, max, empty, shown) => {
    expect(oneLine(text, max, empty)).toBe(shown);
  });
});
