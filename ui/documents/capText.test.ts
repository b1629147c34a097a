import { describe, expect, it } from "vitest";
import { TEXT_CAP, capText } from "./capText";

const a = (n: number) => "a".repeat(n);

describe("capText", () => {
  it.each([
    ["short text, trimmed", "  hello \n", "hello", false],
    ["exactly the cap", a(TEXT_CAP), a(TEXT_CAP), false],
    ["the cap once white space is trimmed", `\n ${a(TEXT_CAP)} \t`, a(TEXT_CAP), false],
    ["one over the cap", a(TEXT_CAP + 1), a(TEXT_CAP), true],
    ["white space only", " \n\t ", "", false],
    ["a cut through an emoji", a(TEXT_CAP - 1) + "😀" + a(5), a(TEXT_CAP - 1), true],
    ["an emoji ending right at the cap", a(TEXT_CAP - 2) + "😀" + a(5), a(TEXT_CAP - 2) + "😀", true],
  ])("%s", (_, raw, text, truncated) => {
    expect(capText(raw)).toEqual({ text, truncated });
  });
});
