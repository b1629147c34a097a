import { describe, expect, it } from "vitest";
import { blockedSet, followSelection, inFolder, listShowing, listSummary, railCounts, SearchIndex, searchText, shownLabel, normalizeQuery } from "./mailbox";
import { DEFAULT_LABELS, SAMPLE_MESSAGES } from "./samples";
import type { FolderKey, MailMessage } from "./types";

const msg = (id: string, fields: Partial<MailMessage> = {}): MailMessage => ({
  id,
  folder: "inbox",
  from: `Sender ${id}`,
  addr: `${id}@example.vn`,
  avatar: "S",
  time: "09:00",
  when: ["Today", "09:00"],
  subj: `Subject ${id}`,
  snip: "",
  read: true,
  ...fields,
});

const box: MailMessage[] = [
  msg("a", { read: false }),
  msg("b", { read: false, addr: "Spammer@Example.vn" }),
  msg("c", { folder: "sent", starred: true }),
  msg("d", { folder: "drafts" }),
  msg("e", { folder: "archive", starred: true, addr: "spammer@example.vn" }),
  msg("f", { folder: "spam" }),
];
const blocked = blockedSet(["  SPAMMER@example.VN "]);

describe("folder membership", () => {
  it.each<[FolderKey, string[]]>([
    ["inbox", ["a"]],
    ["sent", ["c"]],
    ["drafts", ["d"]],
    ["scheduled", []],
    ["spam", ["f"]],
    ["archive", ["e"]],
    // Starred reaches every folder, blocked senders included.
    ["starred", ["c", "e"]],
  ])("%s lists %j", (folder, ids) => {
    expect(box.filter((message) => inFolder(message, folder, blocked)).map((message) => message.id)).toEqual(ids);
  });

  it("counts unread inbox mail of senders not blocked, and starred mail anywhere", () => {
    const counts = railCounts(box, DEFAULT_LABELS, blocked);
    expect(counts.folders).toEqual({ inbox: 1, sent: 1, drafts: 1, scheduled: 0, spam: 1, archive: 1, starred: 2 });
    // Blocking lowers the inbox count.
    expect(railCounts(box, DEFAULT_LABELS, blockedSet([])).folders.inbox).toBe(2);
  });

  it("counts messages per label by id or by the same text", () => {
    const labelled = [msg("x", { lbl: { text: "Personal" } }), msg("y", { lbl: { id: "lb-pers", text: "Old name" } }), msg("z", { lbl: { cls: "work", text: "Quote" } })];
    const counts = railCounts(labelled, DEFAULT_LABELS, blocked);
    expect(counts.labels).toEqual({ "lb-work": 0, "lb-money": 0, "lb-pers": 2, "lb-track": 0 });
  });

  it("the samples start with four unread inbox messages and one starred", () => {
    const counts = railCounts(SAMPLE_MESSAGES, DEFAULT_LABELS, blockedSet([]));
    expect(counts.folders.inbox).toBe(4);
    expect(counts.folders.starred).toBe(1);
    expect(SAMPLE_MESSAGES.map((message) => message.id)).toEqual(["seed-1", "seed-2", "seed-3", "seed-4", "seed-5", "seed-6", "seed-7"]);
  });
});

describe("the list a message opened from elsewhere shows in", () => {
  const spammer = { addr: "spammer@example.vn" };
  const personal = { id: "lb-pers", text: "Personal" };
  it.each<[string, Partial<MailMessage>, ReturnType<typeof listShowing>]>([
    ["an inbox mail of a sender not blocked", {}, { kind: "folder", folder: "inbox" }],
    ["a blocked sender's starred mail", { ...spammer, starred: true }, { kind: "folder", folder: "starred" }],
    ["a blocked sender's labelled mail", { ...spammer, lbl: personal }, { kind: "label", id: "lb-pers" }],
    ["a blocked sender's mail labelled by the label's text alone", { ...spammer, lbl: { text: "Finance" } }, { kind: "label", id: "lb-money" }],
    // Starred comes before the label.
    ["a blocked sender's starred and labelled mail", { ...spammer, starred: true, lbl: personal }, { kind: "folder", folder: "starred" }],
    ["a blocked sender's mail neither starred nor labelled", spammer, null],
    ["a blocked sender's mail carrying a label since deleted", { ...spammer, lbl: { id: "lb-gone", text: "Gone" } }, null],
    // Every other folder lists its own mail, blocked senders included.
    ["a sent mail", { folder: "sent", starred: true }, { kind: "folder", folder: "sent" }],
    ["a draft", { folder: "drafts", lbl: personal }, { kind: "folder", folder: "drafts" }],
    ["a blocked sender's spam", { ...spammer, folder: "spam" }, { kind: "folder", folder: "spam" }],
    ["a blocked sender's archived starred mail", { ...spammer, folder: "archive", starred: true }, { kind: "folder", folder: "archive" }],
  ])("%s", (_, fields, expected) => {
    expect(listShowing(msg("m", fields), DEFAULT_LABELS, blocked)).toEqual(expected);
  });
});

describe("search", () => {
  const message = msg("s", {
    from: "Trần Thu Hà",
    addr: "Ha.Tran@MinhPhat.vn",
    subj: "Đối chiếu công nợ",
    body: "Line one\nline two",
    lbl: { id: "lb-money", text: "Old" },
    attachments: [{ name: "Bảng kê.xlsx", path: "/tmp/Bảng kê.xlsx" }],
  });
  it.each([
    ["tran thu ha", true],
    ["  ĐỐI CHIẾU ", true],
    ["doi chieu cong no", true],
    // The sender's address, in any case.
    ["ha.tran@minhphat", true],
    ["HA.TRAN@MINHPHAT.VN", true],
    // The shown label is the renamed one, not the stale text of the reference.
    ["finance", true],
    ["old", false],
    ["bang ke", true],
    ["line two", true],
    ["invoice", false],
  ])("%j matches: %s", (query, expected) => {
    const normalized = normalizeQuery(query);
    expect(searchText(message, DEFAULT_LABELS).includes(normalized)).toBe(expected);
    expect(new SearchIndex().matches(message, DEFAULT_LABELS, normalized)).toBe(expected);
  });

  it("the index reads a message again after the labels changed", () => {
    const index = new SearchIndex();
    const labels = DEFAULT_LABELS.map((label) => (label.id === "lb-money" ? { ...label, text: "Money" } : label));
    expect(index.matches(message, DEFAULT_LABELS, "finance")).toBe(true);
    expect(index.matches(message, labels, "finance")).toBe(false);
    expect(index.matches(message, labels, "money")).toBe(true);
  });
});

describe("labels shown", () => {
  it.each([
    [{ id: "lb-pers", text: "Stale" }, { id: "lb-pers", cls: "pers", text: "Personal", color: "var(--violet)" }],
    [{ id: "lb-gone", text: "Gone", color: "red" }, { id: "lb-gone", text: "Gone", color: "red" }],
    [{ cls: "local", text: "Draft" }, { cls: "local", text: "Draft" }],
  ])("%j shows as %j", (ref, expected) => {
    expect(shownLabel(ref, DEFAULT_LABELS)).toEqual(expected);
  });
});

describe("list heading", () => {
  const one = [msg("1", { read: false })];
  it.each([
    [true, one, 1, true, { kind: "match", shown: 1, total: 1 }],
    [true, one, 1, false, { kind: "unread", unread: 1, total: 1 }],
    [false, [...one, msg("2")], 2, false, { kind: "total", total: 2 }],
  ])("inbox %s, searching %s", (inbox, list, shown, searching, expected) => {
    expect(listSummary(inbox, list, shown, searching)).toEqual(expected);
  });
});

describe("selection after a list change", () => {
  const list = [msg("d1", { folder: "drafts" }), msg("i1"), msg("i2")];
  it.each<[string | null, readonly MailMessage[], boolean, string | null]>([
    ["i2", list, false, "i2"],
    ["gone", list, false, "i1"],
    [null, [list[0]], false, "d1"],
    ["i1", list, true, null],
    ["i1", [], false, null],
  ])("from %s", (current, shown, drafts, expected) => {
    expect(followSelection(current, shown, drafts)).toBe(expected);
  });
});
