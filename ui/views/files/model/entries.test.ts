import { describe, expect, it } from "vitest";
import type { DirEntry } from "../../../platform/files";
import { inOrder, readKeys, sortOrder } from "../../../kit/tableRows";
import { countKinds, ENTRY_SORT_KEYS, entryGroup, keepShown, modeOfSort, shownFilter, sortOfMode, spaceTarget, tally } from "./entries";
import type { ShownRules, SortMode } from "./entries";

function entry(name: string, options: { dir?: boolean; size?: number; modified?: number } = {}): DirEntry {
  const dot = name.lastIndexOf(".");
  return {
    name,
    path: `/w/${name}`,
    is_dir: options.dir ?? false,
    size: options.size ?? 0,
    modified: options.modified ?? 0,
    ext: options.dir || dot <= 0 ? "" : name.slice(dot + 1).toLowerCase(),
  };
}

const folder = [
  entry("b.txt", { size: 30, modified: 300 }),
  entry("Zeta", { dir: true, size: 4096, modified: 100 }),
  entry("a.pdf", { size: 10, modified: 500 }),
  entry("alpha", { dir: true, size: 4096, modified: 900 }),
  entry("c.csv", { size: 20, modified: 200 }),
  entry("Ä.png", { size: 50, modified: 400 }),
  entry("noext", { size: 5, modified: 600 }),
];

const names = (list: readonly DirEntry[]) => list.map((e) => e.name);

/** The order the list shows: the table's keys for the mode, folders first. */
function sortEntries(entries: readonly DirEntry[], mode: SortMode, reversed = false): readonly DirEntry[] {
  const sort = sortOfMode(mode, reversed);
  const keys = readKeys(entries, ENTRY_SORT_KEYS[sort.key as keyof typeof ENTRY_SORT_KEYS]);
  return inOrder(entries, sortOrder(keys, sort.direction, entries.map(entryGroup)));
}

const shownBy = (entries: readonly DirEntry[], rules: Partial<ShownRules>) =>
  entries.filter(shownFilter({ search: "", kind: "all", hidden: new Set(), showHidden: false, ...rules }));

describe("sorting", () => {
  it.each<[SortMode, string[]]>([
    [0, ["alpha", "Zeta", "noext", "a.pdf", "Ä.png", "b.txt", "c.csv"]],
    [1, ["alpha", "Zeta", "a.pdf", "Ä.png", "b.txt", "c.csv", "noext"]],
    [2, ["Zeta", "alpha", "Ä.png", "b.txt", "c.csv", "a.pdf", "noext"]],
    [3, ["alpha", "Zeta", "noext", "c.csv", "a.pdf", "Ä.png", "b.txt"]],
  ])("mode %i puts folders first and orders %j", (mode, expected) => {
    expect(names(sortEntries(folder, mode))).toEqual(expected);
  });

  it("a reversed mode turns the order round and keeps folders first", () => {
    expect(names(sortEntries(folder, 1, true))).toEqual(["Zeta", "alpha", "noext", "c.csv", "b.txt", "Ä.png", "a.pdf"]);
  });

  it.each<[SortMode, boolean]>([
    [0, false],
    [1, false],
    [2, true],
    [3, false],
  ])("mode %i (reversed %s) comes back from its table sort", (mode, reversed) => {
    expect(modeOfSort(sortOfMode(mode, reversed))).toEqual({ mode, reversed });
  });

  it("leaves the listing itself alone", () => {
    const before = names(folder);
    sortEntries(folder, 1);
    expect(names(folder)).toEqual(before);
  });
});

describe("search, hide list and counts", () => {
  it.each([
    ["", 7],
    ["   ", 7],
    ["A", 3],
    ["  .PDF ", 1],
    ["zzz", 0],
  ])("query %j keeps %i entries, in the current folder only", (query, kept) => {
    expect(shownBy(folder, { search: query })).toHaveLength(kept);
  });

  it("hidden paths drop out unless hidden items are shown", () => {
    const hidden = new Set(["/w/a.pdf", "/w/alpha"]);
    expect(names(shownBy(folder, { hidden }))).not.toContain("a.pdf");
    expect(shownBy(folder, { hidden })).toHaveLength(5);
    expect(shownBy(folder, { hidden, showHidden: true })).toHaveLength(7);
    expect(countKinds(folder, { search: "", hidden, showHidden: false }).all).toBe(5);
  });

  it("counts csv as a spreadsheet, svg as an image, and everything under All", () => {
    const list = [entry("x.csv"), entry("y.tsv"), entry("z.svg"), entry("n.md"), entry("d", { dir: true }), entry("q.bin")];
    expect(countKinds(list)).toEqual({ all: 6, folder: 1, pdf: 0, doc: 0, xls: 2, img: 1, txt: 1 });
  });

  it("a query typed while Images is on counts All over every match but lists only images", () => {
    const list = [entry("report.png"), entry("report.pdf"), entry("report.csv"), entry("other.png")];
    const rules = { search: "report", hidden: new Set<string>(), showHidden: false };
    expect(countKinds(list, rules).all).toBe(3);
    expect(countKinds(list, rules).img).toBe(1);
    expect(names(shownBy(list, { ...rules, kind: "img" }))).toEqual(["report.png"]);
  });
});

describe("space and selection", () => {
  const shown = sortEntries(folder, 1);
  it.each<[string, string[], string | null]>([
    ["nothing selected previews the first file", [], "a.pdf"],
    ["a folder selected first does nothing", ["/w/alpha", "/w/b.txt"], null],
    ["the first selected in display order", ["/w/c.csv", "/w/b.txt"], "b.txt"],
  ])("%s", (_, selected, expected) => {
    expect(spaceTarget(shown, new Set(selected))?.name ?? null).toBe(expected);
  });

  it("keeps only paths that are still shown", () => {
    const selected = new Set(["/w/a.pdf", "/w/gone.txt"]);
    expect([...keepShown(selected, folder)]).toEqual(["/w/a.pdf"]);
    const all = new Set(["/w/a.pdf"]);
    expect(keepShown(all, folder)).toBe(all);
  });

  it("tallies the whole listing", () => {
    expect(tally(folder)).toEqual({ items: 7, folders: 2, files: 5 });
  });
});
