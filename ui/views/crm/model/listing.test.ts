import { describe, expect, it } from "vitest";
import type { ChipId, ViewPrefs } from "./listing";
import { DEFAULT_PREFS, chipCounts, listContacts, parsePrefs, sourceChoices, toggleChip } from "./listing";
import { sampleContacts } from "./sample";

const contacts = sampleContacts();
const ids = (prefs: Partial<ViewPrefs>, search = "") => listContacts(contacts, { search, prefs: { ...DEFAULT_PREFS, ...prefs } }).map((c) => c.id.slice(7));

describe("listContacts", () => {
  it.each<[string, Partial<ViewPrefs>, string, string[]]>([
    ["everything in stored order", {}, "", ["hl", "tt", "pq", "lm", "vd", "dh", "bn", "ht", "nt"]],
    ["two tag chips: both tags", { activeFilters: ["prio", "retail"] }, "", ["hl"]],
    ["two stage chips: either stage", { activeFilters: ["new", "won"] }, "", ["tt", "pq", "vd", "dh", "nt"]],
    ["a stage and a tag chip: both", { activeFilters: ["new", "prio"] }, "", ["nt"]],
    ["search without tone marks", {}, "nguyen", ["hl"]],
    ["search with a plain d finds đ", {}, "dang", ["bn"]],
    ["search by phone", {}, "0937 221", ["lm"]],
    ["search by e-mail, in capitals", {}, "  QUY@DALAT", ["pq"]],
    ["source", { sourceFilter: "Referral" }, "", ["tt", "dh"]],
    ["source and search", { sourceFilter: "Referral" }, "hai", ["dh"]],
    ["no e-mail", { emailFilter: "none" }, "", []],
    ["has e-mail", { emailFilter: "has" }, "vu", ["dh"]],
    ["by stage keeps stored order within a stage", { sortBy: "stage" }, "", ["tt", "vd", "nt", "hl", "lm", "bn", "pq", "dh", "ht"]],
    ["by name", { sortBy: "name", activeFilters: ["won"] }, "", ["pq", "dh"]],
  ])("%s", (_, prefs, search, expected) => {
    expect(ids(prefs, search)).toEqual(expected);
  });

  it("does not find a contact by a field it is not searched by", () => {
    expect(ids({}, "Director")).toEqual([]);
  });

  it("filters a contact without e-mail by the no-e-mail switch", () => {
    const listed = listContacts([...contacts, { ...contacts[0], id: "c_x", email: "  " }], { search: "", prefs: { ...DEFAULT_PREFS, emailFilter: "none" } });
    expect(listed.map((c) => c.id)).toEqual(["c_x"]);
  });
});

describe("chips", () => {
  it.each<[ChipId[], ChipId, ChipId[]]>([
    [["all"], "new", ["new"]],
    [["new"], "won", ["new", "won"]],
    [["new", "won"], "new", ["won"]],
    [["won"], "won", ["all"]],
    [["new", "prio"], "all", ["all"]],
  ])("%j then %s → %j", (active, chip, next) => {
    expect(toggleChip(active, chip)).toEqual(next);
  });

  it("counts over all contacts", () => {
    expect(chipCounts(contacts)).toEqual({ all: 9, new: 3, nego: 3, won: 2, prio: 3, retail: 3 });
  });

  it("offers each source once, sorted", () => {
    expect(sourceChoices(contacts)).toEqual(["Event / Webinar", "Google Ads", "Referral", "Website / Landing"]);
  });

  it("reads stored preferences, repairing what it cannot use", () => {
    expect(parsePrefs({ viewMode: "board", sortBy: "size", activeFilters: ["won", "x", "won"], emailFilter: "has" })).toEqual({
      ...DEFAULT_PREFS,
      viewMode: "board",
      activeFilters: ["won"],
      emailFilter: "has",
    });
    expect(parsePrefs({ activeFilters: ["all", "won"] }).activeFilters).toEqual(["all"]);
    expect(parsePrefs(undefined)).toEqual(DEFAULT_PREFS);
  });
});
