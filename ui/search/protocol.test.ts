import { describe, expect, it } from "vitest";
import type { IndexReply, PreparedReply, QueryReply } from "./protocol";
import { IndexHost, likelyNext, questionKey } from "./protocol";
import { SearchIndex } from "./searchIndex";
import type { SearchEntry } from "./types";

function entry(id: string, title: string, body = "", time = 0): SearchEntry {
  return { id, title, fields: body === "" ? [] : [{ text: body, rank: 2 }], time, target: { view: "test", recordId: id } };
}

/** Enough records that a group is cut at two and a longer word narrows the records of a shorter one. */
const FIXTURE: [string, SearchEntry[]][] = [
  [
    "invoices",
    [
      entry("i1", "Hóa đơn Minh Long tháng 8", "Đã thanh toán", 10),
      entry("i2", "Hòa Bình báo giá", "hoàn tiền đơn hàng", 20),
      entry("i3", "INVOICE 2026-08 Northwind", "delivery note", 30),
      entry("i4", "Hoàn tất đơn Đại Việt", "", 40),
      entry("i5", "Invoices for Đà Nẵng", "hóa đơn VAT", 50),
    ],
  ],
  [
    "notes",
    [
      entry("n1", "Gọi anh Tuấn về hóa đơn", "đơn giá mới", 60),
      entry("n2", "Delivery plan", "hoa hồng đại lý", 70),
      entry("n3", "Đơn hàng Minh Long", "invoice đã gửi", 80),
    ],
  ],
];

function filled(): SearchIndex {
  const index = new SearchIndex();
  for (const [kind, entries] of FIXTURE) for (const one of entries) index.put(kind, one);
  return index;
}

/** A host on the fixture whose tasks run when `drain` is called. */
function fixtureHost() {
  const replies: IndexReply[] = [];
  const tasks: (() => void)[] = [];
  const host = new IndexHost(new SearchIndex(), (reply) => replies.push(reply), (task) => tasks.push(task));
  for (const [kind, entries] of FIXTURE) host.receive({ type: "put", kind, entries });
  const drain = () => {
    for (let task = tasks.shift(); task !== undefined; task = tasks.shift()) task();
  };
  const prepared = (key: string) => replies.find((reply): reply is PreparedReply => reply.type === "prepared" && reply.key === key);
  const ask = (text: string, perKind = 2): QueryReply => {
    host.receive({ type: "query", seq: replies.length, text, perKind });
    return replies.findLast((reply): reply is QueryReply => reply.type === "results") as QueryReply;
  };
  return { host, replies, drain, prepared, ask, pending: () => tasks.length };
}

describe("answers worked out ahead", () => {
  it.each([
    ["a word continued past a tone mark", "hoa", "n"],
    ["the marks as typed", "Hóa", "n"],
    ["đ typed, đ continued", "Đ", "ơ"],
    ["đ typed as d", "d", "o"],
    ["capitals", "INV", "O"],
    ["a second word begun after a space", "hoa", " d"],
    ["a space typed first, then the word", "minh ", "h"],
    ["a word typed twice", "hoa hoa", "n"],
  ])("%s: %j then %j is answered ahead, as it would be asked", (_case, typed, next) => {
    const { drain, prepared, ask } = fixtureHost();
    ask(typed);
    drain();
    const ahead = prepared(questionKey(typed + next));
    expect(ahead).toBeDefined();
    // The same as a question to an index that never answered anything before.
    expect(ahead?.groups).toEqual(filled().query(typed + next, 2));
    expect(ahead?.groups.length).toBeGreaterThan(0);
    // And the question asked next, still narrowed from the one before, is answered as from scratch.
    const asked = ask(typed + next);
    expect(asked.groups).toEqual(filled().query(typed + next, 2));
    expect(asked.steps?.narrowed).toBe(1);
  });

  it.each([
    ["a character no word continues", "hoa", "x"],
    ["a digit after letters", "minh", "9"],
  ])("%s (%j then %j) is not answered ahead", (_case, typed, next) => {
    const { drain, prepared, ask } = fixtureHost();
    ask(typed);
    drain();
    expect(prepared(questionKey(typed + next))).toBeUndefined();
  });

  it("orders the continuations by how many records' words they begin", () => {
    // After "d": "đơn" in six records, "đã", "đà" and "đại" in five, "delivery" in two.
    expect(filled().nextCharacters("d", 6)).toEqual(["o", "a", "e"]);
    expect(filled().nextCharacters("d", 2)).toEqual(["o", "a"]);
    // After a space, the initials: d in eight records, h in six, t in four.
    expect(filled().nextCharacters("", 3)).toEqual(["d", "h", "t"]);
    expect(likelyNext(filled(), "Đ")).toEqual(["do", "da", "de", "d d", "d h", "d t"]);
  });

  it("keeps to a bounded number of answers, one a task, and drops them for the next message", () => {
    const { drain, replies, ask, host, pending } = fixtureHost();
    ask("d");
    expect(pending()).toBe(1);
    const before = replies.length;
    drain();
    const ahead = replies.slice(before);
    expect(ahead.length).toBeGreaterThan(1);
    expect(ahead.length).toBeLessThanOrEqual(9);

    ask("h");
    host.receive({ type: "put", kind: "notes", entries: [entry("n4", "Hoàng Long", "", 90)] });
    const cut = replies.length;
    drain();
    expect(replies.length).toBe(cut);
  });

  it("counts the changes taken in, so the page can tell an answer made before its last change", () => {
    const { drain, replies, ask, host } = fixtureHost();
    expect(ask("hoa").changes).toBe(2);
    host.receive({ type: "remove", kind: "notes", ids: ["n2"] });
    host.receive({ type: "clear" });
    expect(ask("hoa").changes).toBe(4);
    drain();
    expect(replies.filter((reply) => reply.type === "prepared")).toEqual([]);
  });
});

describe("the question key", () => {
  it.each([
    ["Hóa đơn", "hoa don"],
    ["HOA  DON ", "hoa don"],
    ["hoa don hoa", "hoa don"],
    ["— ,", ""],
  ])("%j stands for %j", (text, key) => {
    expect(questionKey(text)).toBe(key);
  });

  it("is what a question depends on: texts of one key get the same answer", () => {
    const index = filled();
    expect(index.query("Hóa đơn hóa ", 2)).toEqual(index.query("hoa don", 2));
  });
});
