import { describe, expect, it } from "vitest";
import { compareVersions, engagementScore } from "./score";

const words = (n: number, word = "coffee") => Array.from({ length: n }, () => word).join(" ");

describe("the engagement score", () => {
  it.each([
    ["an empty text", "   ", 0],
    ["60 plain words", words(60), 5.4],
    ["60 words with buy", words(59) + " buy", 6.3],
    ["180 plain words", words(180), 2],
    ["one word", "coffee", 3.7],
    ["a question and an exclamation", words(60) + "? really!", 5.9],
    ["seven hashtags count as six", words(53) + " #a #b #c #d #e #f #g", 6.7],
    ["Vietnamese hashtags", words(60) + " #càphê #sữađá", 5.8],
    ["a lone # is no hashtag", words(59) + " #", 5.4],
    ["every kind of point at once", words(47) + "? ? ! ! ! #a #b #c #d #e #f Shop now", 8.9],
    ["three questions count as two", words(58) + "? ? ?", 6.0],
  ])("of %s is %s", (_name, text, score) => {
    expect(engagementScore(text)).toBe(score);
  });

  it.each([
    ["Buy", true],
    ["SIGN UP", true],
    ["sign   up", true],
    ["don't miss", true],
    ["Don’t miss", true],
    ["buyer", false],
    ["shopping", false],
    ["nowhere", false],
    ["forget", false],
    ["càcome", false],
  ])("counts %j as a call to action: %s", (phrase, counts) => {
    const base = engagementScore(words(59) + " plain");
    // The call to action is worth 0.9; one more word moves the score by far less.
    expect(engagementScore(words(59) + " " + phrase) - base > 0.5).toBe(counts);
  });
});

describe("the A/B comparison", () => {
  it("has no rows while no variant has text", () => {
    expect(compareVersions([{ letter: "A", text: words(60) }, { letter: "B", text: " " }, { letter: "C", text: "" }])).toEqual([]);
  });

  it("lists A and the variants with text, and the first best wins", () => {
    const rows = compareVersions([
      { letter: "A", text: words(60) },
      { letter: "B", text: "" },
      { letter: "C", text: words(60) },
    ]);
    expect(rows).toEqual([
      { letter: "A", score: 5.4, bar: 54, winner: true },
      { letter: "C", score: 5.4, bar: 54, winner: false },
    ]);
  });

  it("picks a later version that scores higher", () => {
    const rows = compareVersions([
      { letter: "A", text: words(10) },
      { letter: "B", text: words(60) + " buy now!" },
      { letter: "C", text: words(30) },
    ]);
    expect(rows.map((row) => [row.letter, row.winner])).toEqual([
      ["A", false],
      ["B", true],
      ["C", false],
    ]);
    expect(rows[1]!.bar).toBeCloseTo(rows[1]!.score * 10);
  });
});
