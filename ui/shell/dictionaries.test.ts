import { describe, expect, it } from "vitest";
import { mergedTables } from "./dictionaries";
import { viewRegistry } from "./viewRegistry";

describe("merged dictionaries", () => {
  it("have the same keys in English and Vietnamese", () => {
    const english = Object.keys(mergedTables.en);
    const vietnamese = Object.keys(mergedTables.vi);
    expect(english.filter((key) => !(key in mergedTables.vi))).toEqual([]);
    expect(vietnamese.filter((key) => !(key in mergedTables.en))).toEqual([]);
  });

  it("have no empty text", () => {
    const empty = (["en", "vi"] as const).flatMap((locale) =>
      Object.entries(mergedTables[locale])
        .filter(([, text]) => text.trim() === "")
        .map(([key]) => `${locale}:${key}`),
    );
    expect(empty).toEqual([]);
  });

  it.each(viewRegistry.map((view) => view.id))("name the view %s in both languages", (id) => {
    expect(mergedTables.en[`nav.${id}`]).toBeTruthy();
    expect(mergedTables.vi[`nav.${id}`]).toBeTruthy();
  });
});
