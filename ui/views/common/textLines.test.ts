import { describe, expect, it } from "vitest";
import { oneLine, wordCount } from "./textLines";

describe("wordCount", () => {
  it.each([
    ["empty", "", 0],
    ["only white space", "   \n\t ", 0],
    ["one word", "one", 1],
    ["spaces around", "  two  words ", 2],
    ["lines and tabs", "line one\nline\ttwo", 4],
    ["no-break, ideographic and line-separator spaces", "no\u00a0break\u3000wide\u2028line", 4],
    ["only wide white space", "\u00a0\u3000\ufeff", 0],
    ["a 100 KB text", "word ".repeat(20_000), 20_000],
  ])("%s", (_, text, words) => {
    expect(wordCount(text)).toBe(words);
  });
});

describe("oneLine", () => {
  it.each([
    ["empty", "", 5, "(empty)"],
    ["only white space", " \n ", 5, "(empty)"],
    ["runs collapsed", "a\n\n  b", 5, "a b"],
    ["exactly the length", "abcde", 5, "abcde"],
    ["one over", "abcdef", 5, "abcde…"],
    ["trimmed, then cut", "  abc  def  ", 5, "abc d…"],
    // Long texts: only their start is read, however much white space comes before the words.
    ["200,000 letters", "x".repeat(200_000), 5, "xxxxx…"],
    ["10,000 spaces between two words", `a${" ".repeat(10_000)}b`, 5, "a b"],
    ["50,000 line breaks first", `${"\n".repeat(50_000)}abc def`, 5, "abc d…"],
    ["a full line, then only white space", `${"ab ".repeat(40)}${" ".repeat(100_000)}`, 119, "ab ".repeat(40).trim()],
    ["one letter after long white space fills the line", `${"ab ".repeat(40)}${" ".repeat(100_000)}z`, 121, `${"ab ".repeat(40)}z`],
    ["two letters after long white space overflow it", `${"ab ".repeat(40)}${" ".repeat(100_000)}yz`, 121, `${"ab ".repeat(40)}y…`],
  ])("%s", (_, text, max, shown) => {
    expect(oneLine(text, max, "(empty)")).toBe(shown);
  });
});
