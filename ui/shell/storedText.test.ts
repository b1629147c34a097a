import { describe, expect, it } from "vitest";
import type { Dictionary } from "./dictionaryTypes";
import { restate } from "./storedText";
import type { ViewText } from "./viewText";

const en = {
  "x.cost": "Used ~{n} tokens · cloud · zero-retention",
  "x.stopped": "Generation stopped.",
  "x.pair": "{a} of {b}",
} as const;
const dictionary: Dictionary<typeof en> = {
  en,
  vi: { "x.cost": "Đã dùng ~{n} token · đám mây · không lưu giữ", "x.stopped": "Đã dừng tạo.", "x.pair": "{b} có {a}" },
};

function textIn(locale: "en" | "vi"): ViewText<keyof typeof en> {
  return (key, values) => {
    let text: string = dictionary[locale][key];
    for (const [name, value] of Object.entries(values ?? {})) text = text.split(`{${name}}`).join(String(value));
    return text;
  };
}

const keys = ["x.cost", "x.stopped", "x.pair"] as const;

describe("a stored text said again", () => {
  it.each([
    ["an English cost line in Vietnamese", "Used ~1,234 tokens · cloud · zero-retention", "vi", "Đã dùng ~1,234 token · đám mây · không lưu giữ"],
    ["a Vietnamese cost line in English", "Đã dùng ~12 token · đám mây · không lưu giữ", "en", "Used ~12 tokens · cloud · zero-retention"],
    ["a cost line in its own language", "Used ~7 tokens · cloud · zero-retention", "en", "Used ~7 tokens · cloud · zero-retention"],
    ["an English stop in Vietnamese", "Generation stopped.", "vi", "Đã dừng tạo."],
    ["placeholders in another order", "3 of 5", "vi", "5 có 3"],
    ["an answer that is no template", "Generation stopped. Then it went on.", "vi", "Generation stopped. Then it went on."],
    ["text around a template", "Note: Used ~5 tokens · cloud · zero-retention", "vi", "Note: Used ~5 tokens · cloud · zero-retention"],
    ["a character the pattern would read as a wildcard", "Generation stoppedX", "vi", "Generation stoppedX"],
    ["empty text", "", "vi", ""],
  ] as const)("%s", (_, stored, locale, shown) => {
    expect(restate(stored, keys, dictionary, textIn(locale))).toBe(shown);
  });
});
