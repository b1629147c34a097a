import { describe, expect, it } from "vitest";
import { readRecords } from "../../../data/useRecords";
import { DEFAULT_BRAND_KIT, parseBrandKit } from "./brandKit";
import { SEED_HISTORY, draftItem, itemIcon, parseItem, whenText } from "./history";
import { DEFAULT_CHANNELS, DEFAULT_OPTIONS, parseChannels, parseOptions, selectedChannels } from "./options";
import type { ScheduleEntry } from "./schedule";
import { agendaDay, agendaOrder, channelLine, localDate, parseEntry, scheduleEntry } from "./schedule";

const request = { tpl: "LinkedIn Post", platform: "Website", length: "Short", tone: "Professional", lang: "Vietnamese", brief: "New branch opening" };

describe("history items", () => {
  it("seed five English drafts, the first one a finished post", () => {
    expect(SEED_HISTORY.map((item) => [item.id, item.st, item.lang, item.createdAt])).toEqual(
      [1, 2, 3, 4, 5].map((n) => [`mk_seed_${n}`, "dft", "English", 0]),
    );
    expect(SEED_HISTORY[0]!.content.split("\n\n")).toHaveLength(4);
    expect(SEED_HISTORY[0]!.tokens).toBe(468);
    expect(SEED_HISTORY[2]!.content).toBe("Coffee trends 2026 — sample content in history.");
    expect(SEED_HISTORY.every((item) => item.brief === undefined)).toBe(true);
  });

  it("are new drafts with the request's fields, the time of day and an mk id", () => {
    const now = new Date(2026, 7, 24, 9, 5, 0);
    const item = draftItem(request, "New branch opening", "Text", 321, now);
    expect(item).toEqual({
      id: expect.stringMatching(/^mk_[0-9a-z]+$/),
      title: "New branch opening",
      tpl: "LinkedIn Post",
      channel: "Website",
      length: "Short",
      tone: "Professional",
      lang: "Vietnamese",
      content: "Text",
      brief: "New branch opening",
      tokens: 321,
      st: "dft",
      stLabel: "Draft",
      when: "today 09:05",
      createdAt: now.getTime(),
    });
    expect(draftItem(request, "t", "x", 0, now).id).not.toBe(item.id);
  });

  it.each([
    [new Date(2026, 0, 1, 0, 0), "today 00:00"],
    [new Date(2026, 0, 1, 23, 59), "today 23:59"],
    [new Date(2026, 0, 1, 7, 3), "today 07:03"],
  ])("show %s as %j", (date, text) => {
    expect(whenText(date)).toBe(text);
  });

  it("are read back repaired; one without text is dropped", () => {
    const stored = [
      { id: "mk_1", content: "kept", st: "bogus", tokens: "12" },
      { id: "mk_2", title: "no text" },
      { id: "mk_3", content: "also kept", st: "sch", brief: "b", when: "Aug 2", createdAt: 5 },
      { id: "mk_1", content: "a second record with the same id" },
    ];
    const items = readRecords(stored, { parse: parseItem });
    expect(items.map((item) => [item.id, item.content, item.st, item.tokens, item.brief])).toEqual([
      ["mk_1", "kept", "dft", 0, undefined],
      ["mk_3", "also kept", "sch", 0, "b"],
    ]);
  });

  it.each([
    [{ tpl: "Marketing Email", channel: "Email" }, "mail"],
    [{ tpl: "SEO Blog", channel: "SEO Blog" }, "document"],
    [{ tpl: "Video Script", channel: "Instagram" }, "monitor"],
    [{ tpl: "Product Caption", channel: "Caption" }, "text"],
    [{ tpl: "LinkedIn Post", channel: "LinkedIn" }, "people"],
    [{ tpl: "Facebook Post", channel: "Facebook" }, "megaphone"],
  ] as const)("of %j show the %s icon", (item, icon) => {
    expect(itemIcon(item)).toBe(icon);
  });
});

describe("the schedule", () => {
  const entry = (date: string, time: string, title = `${date} ${time}`): ScheduleEntry => scheduleEntry("text", title, [], date, time, new Date(0));

  it("lists entries by date and time, soonest first", () => {
    const entries = [entry("2026-09-02", "08:00"), entry("2026-08-30", "19:30"), entry("2026-09-02", "07:59"), entry("2026-08-30", "09:00")];
    expect(agendaOrder(entries).map((e) => e.title)).toEqual(["2026-08-30 09:00", "2026-08-30 19:30", "2026-09-02 07:59", "2026-09-02 08:00"]);
  });

  it("makes entries with an mksch id, the channels as given and status sch", () => {
    const made = scheduleEntry("Post", "Title", ["Facebook", "Instagram"], "2026-08-30", "19:30", new Date(7));
    expect(made).toEqual({ id: expect.stringMatching(/^mksch_/), content: "Post", title: "Title", channels: ["Facebook", "Instagram"], date: "2026-08-30", time: "19:30", createdAt: 7, st: "sch" });
  });

  it.each([
    ["2026-08-05", { day: "5", month: "Aug" }],
    ["2026-12-31", { day: "31", month: "Dec" }],
    ["2028-02-29", { day: "29", month: "Feb" }],
    ["2026-02-30", null],
    ["30/08/2026", null],
    ["", null],
  ])("shows the day of %j as %j", (date, day) => {
    expect(agendaDay(date)).toEqual(day);
  });

  it.each([
    [["Facebook", "LinkedIn"], "Facebook, LinkedIn · 19:30"],
    [[], "No channel · 19:30"],
  ])("tells the channels %j as %j", (channels, line) => {
    expect(channelLine({ channels, time: "19:30" }, "No channel")).toBe(line);
  });

  it.each([
    [{ facebook: true, linkedin: true, instagram: true }, ["Facebook", "LinkedIn", "Instagram"]],
    [{ facebook: false, linkedin: false, instagram: true }, ["Instagram"]],
    [{ facebook: false, linkedin: false, instagram: false }, []],
  ])("schedules on the channels switched on, in their fixed order: %j", (channels, names) => {
    expect(selectedChannels(channels)).toEqual(names);
  });

  it("reads the local date for today's default", () => {
    expect(localDate(new Date(2026, 0, 9, 23, 59))).toBe("2026-01-09");
  });

  it("drops a stored entry without text and keeps only text channel names", () => {
    expect(parseEntry({ id: "a", title: "t" })).toBeNull();
    expect(parseEntry({ id: "a", content: "c", channels: ["Facebook", 3, null], date: 5 })).toMatchObject({ channels: ["Facebook"], date: "", time: "", st: "sch" });
  });
});

describe("settings read back", () => {
  it("fill unknown or missing options with the defaults", () => {
    expect(parseOptions(null)).toEqual(DEFAULT_OPTIONS);
    expect(parseOptions({ tpl: "SEO Blog", platform: "TikTok", tone: "Elegant, refined", lang: 3 })).toEqual({
      ...DEFAULT_OPTIONS,
      tpl: "SEO Blog",
      tone: "Elegant, refined",
    });
    expect(parseChannels({ instagram: true, linkedin: "yes" })).toEqual({ ...DEFAULT_CHANNELS, instagram: true });
  });

  it("keep the brand kit's initials to three characters and its colours to colour codes", () => {
    const kit = parseBrandKit({ initials: "ABCD", name: "N", colors: ["#000000", "red", "#ABCDEF"] });
    expect(kit.initials).toBe("ABC");
    expect(kit.name).toBe("N");
    expect(kit.tagline).toBe(DEFAULT_BRAND_KIT.tagline);
    expect(kit.colors).toEqual(["#000000", DEFAULT_BRAND_KIT.colors[1], "#ABCDEF", DEFAULT_BRAND_KIT.colors[3], DEFAULT_BRAND_KIT.colors[4]]);
    expect(parseBrandKit("nonsense")).toEqual(DEFAULT_BRAND_KIT);
  });
});
