import { describe, expect, it } from "vitest";
import { withDayWord } from "./timeLabel";

const VI = { today: "hôm nay", yesterday: "hôm qua" };

describe("withDayWord", () => {
  it.each([
    ["today 14:05", "hôm nay 14:05"],
    ["Today", "hôm nay"],
    ["yesterday", "hôm qua"],
    ["Yesterday 09:30", "hôm qua 09:30"],
    // Not a day word of its own: left as stored.
    ["todays special", "todays special"],
    ["Aug 28", "Aug 28"],
    ["08:40", "08:40"],
    ["", ""],
  ])("%j shows as %j", (stored, shown) => {
    expect(withDayWord(stored, VI)).toBe(shown);
  });
});
