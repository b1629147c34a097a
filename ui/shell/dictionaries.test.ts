import { describe, expect, it } from "vitest";
import { baseTables, dictionariesOf, duplicateKeys, mergeTables } from "./dictionaries";
import type { ModuleDescriptor } from "./moduleTypes";

const a = { en: { "a.one": "One", "a.two": "Two" }, vi: { "a.one": "Một", "a.two": "Hai" } };
const b = { en: { "b.one": "B one" }, vi: { "b.one": "B một" } };

describe("dictionary merge", () => {
  it.each([
    ["no clash", [a, b], []],
    ["a key in two dictionaries", [a, b, { en: { "a.two": "Again" }, vi: { "a.two": "Lại" } }], ["a.two"]],
    ["a clash in the Vietnamese table only", [a, { en: {}, vi: { "a.one": "Một nữa" } }], ["a.one"]],
    ["the same dictionary twice", [a, a], ["a.one", "a.two"]],
    ["a key used twice by three dictionaries, named once", [b, b, b], ["b.one"]],
  ])("with %s finds %j defined twice", (_case, dictionaries, expected) => {
    expect(duplicateKeys(dictionaries)).toEqual(expected);
  });

  it("merges every table of each language", () => {
    expect(mergeTables([a, b])).toEqual({
      en: { "a.one": "One", "a.two": "Two", "b.one": "B one" },
      vi: { "a.one": "Một", "a.two": "Hai", "b.one": "B một" },
    });
  });

  it("puts the shell's own texts before every module's, and skips modules without a dictionary", () => {
    const modules: ModuleDescriptor[] = [
      { id: "x", label: "X", group: "dock", icon: "grid", dictionary: b },
      { id: "y", label: "Y", group: "hidden", icon: "grid" },
    ];
    const merged = dictionariesOf(modules);
    expect(merged).toHaveLength(3);
    expect(merged[2]).toBe(b);
    expect(mergeTables(merged.slice(0, 2))).toEqual(baseTables);
    expect(baseTables.en["nav.files"]).toBe("Files");
  });
});
