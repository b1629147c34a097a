import { describe, expect, it } from "vitest";
import { SearchIndex, snippetOf } from "./searchIndex";
import type { FieldRank, SearchEntry } from "./types";

function entry(id: string, title: string, body: readonly string[] = [], time = 0, detailRank: FieldRank = 2): SearchEntry {
  return {
    id,
    title,
    fields: body.map((text) => ({ text, rank: detailRank })),
    time,
    target: { view: "test", recordId: id },
  };
}

/** Records of several kinds, in English and Vietnamese. */
function sampleIndex(): SearchIndex {
  const index = new SearchIndex();
  index.put("invoices", entry("inv1", "Hóa đơn Minh Long tháng 8", ["Đã thanh toán 12.500.000 ₫"], 10));
  index.put("invoices", entry("inv2", "Báo giá in ấn Phương Nam", ["Thuế GTGT 10%"], 20));
  index.put("chat", entry("thr1", "VAT question", ["How do I declare VAT for the third quarter?", "Khai thuế GTGT quý 3 thế nào?"], 30));
  index.put("chat", entry("thr2", "Đặt lịch họp", ["Gửi hóa đơn cho chị Ánh trước thứ Sáu"], 40));
  index.put("files", entry("f1", "invoice-2026-08.pdf", ["Accounting/Invoices"], 50, 1));
  index.put("files", entry("f2", "Đà Nẵng trip.xlsx", [], 60));
  return index;
}

function found(index: SearchIndex, text: string): string[] {
  return index.query(text, 50).flatMap((group) => group.hits.map((hit) => hit.id)).sort();
}

describe("matching", () => {
  it.each([
    ["tone marks left out", "hoa don", ["inv1", "thr2"]],
    ["the text as written", "hóa đơn", ["inv1", "thr2"]],
    ["capitals", "HOA DON", ["inv1", "thr2"]],
    ["đ typed as d", "da nang", ["f2"]],
    ["the marks as written, in capitals", "ĐÀ NẴNG", ["f2"]],
    ["a tone-less prefix meets every toned word it begins", "da", ["f2", "inv1", "thr2"]],
    ["a word's beginning", "phuo", ["inv2"]],
    ["the beginnings of two words", "minh lo", ["inv1"]],
    ["words in any order", "long minh", ["inv1"]],
    ["every word must match", "minh nam", []],
    ["an English word in a message", "quarter", ["thr1"]],
    ["a Vietnamese word in a message", "quy", ["thr1"]],
    ["the middle of a word does not match", "voice", []],
    ["a word across kinds", "gtgt", ["inv2", "thr1"]],
    ["digits", "2026", ["f1"]],
    ["a prefix shared by words of several records", "th", ["inv1", "inv2", "thr1", "thr2"]],
    ["one letter: every record with a word of that initial", "h", ["inv1", "thr1", "thr2"]],
    ["one letter beside a word", "h minh", ["inv1"]],
    ["punctuation alone", "— ,", []],
    ["nothing typed", "   ", []],
  ])("%s: %j finds %j", (_case, text, ids) => {
    expect(found(sampleIndex(), text)).toEqual(ids);
  });

  it("marks the matched beginnings of words in the original text", () => {
    const [group] = sampleIndex().query("hoa don minh");
    const hit = group?.hits.find((candidate) => candidate.id === "inv1");
    expect(hit?.titleMarks.map(([from, to]) => hit.title.slice(from, to))).toEqual(["Hóa", "đơn", "Minh"]);
  });

  it("shows the message that matched, with its marks, when the title does not", () => {
    const hit = sampleIndex()
      .query("khai thue")
      .flatMap((group) => group.hits)
      .find((candidate) => candidate.id === "thr1");
    expect(hit?.snippet).toBe("Khai thuế GTGT quý 3 thế nào?");
    expect(hit?.snippetMarks.map(([from, to]) => hit.snippet.slice(from, to))).toEqual(["Khai", "thuế"]);
  });
});

describe("ranking", () => {
  it("puts title matches before detail matches before body matches, newest first within each", () => {
    const index = new SearchIndex();
    index.put("k", entry("body-new", "Weekly notes", ["minh long paid"], 900));
    index.put("k", entry("title-old", "Minh Long contract", [], 100));
    index.put("k", entry("detail", "Quote 12", ["Minh Long Co."], 500, 1));
    index.put("k", entry("title-new", "Invoice Minh Long", [], 300));
    index.put("k", entry("body-old", "Call log", ["spoke with minh long"], 50));
    const [group] = index.query("minh long");
    expect(group?.hits.map((hit) => hit.id)).toEqual(["title-new", "title-old", "detail", "body-new", "body-old"]);
    expect(group?.hits.map((hit) => hit.rank)).toEqual([0, 0, 1, 2, 2]);
  });

  it("ranks a record by the weakest field any typed word needs", () => {
    const index = new SearchIndex();
    index.put("k", entry("split", "VAT return", ["for minh long"], 900));
    index.put("k", entry("whole", "VAT for Minh Long", [], 100));
    expect(index.query("vat minh")[0]?.hits.map((hit) => hit.id)).toEqual(["whole", "split"]);
  });

  it("keeps the best few of each kind, counts all, and orders the groups by their best record", () => {
    const index = new SearchIndex();
    for (let i = 0; i < 12; i++) index.put("notes", entry(`n${i}`, `Note ${i}`, ["budget"], i));
    index.put("files", entry("f", "budget.xlsx", [], 0));
    const groups = index.query("budget", 3);
    expect(groups.map((group) => group.kind)).toEqual(["files", "notes"]);
    expect(groups[1]?.total).toBe(12);
    expect(groups[1]?.hits.map((hit) => hit.id)).toEqual(["n11", "n10", "n9"]);
  });
});

describe("incremental changes", () => {
  it("finds an added record, finds an edited one only by its new words, and forgets a removed one", () => {
    const index = sampleIndex();
    index.put("notes", entry("n1", "Gọi lại cho anh Tuấn", [], 70));
    expect(found(index, "tuan")).toEqual(["n1"]);

    index.put("notes", entry("n1", "Gửi báo giá cho anh Tuấn", [], 80));
    expect(found(index, "goi")).toEqual([]);
    expect(found(index, "gui bao")).toEqual(["n1"]);
    expect(index.size).toBe(7);

    index.remove("notes", "n1");
    expect(found(index, "tuan")).toEqual([]);
    expect(index.size).toBe(6);
  });

  it("keeps records of other kinds with the same id apart", () => {
    const index = new SearchIndex();
    index.put("a", entry("1", "alpha"));
    index.put("b", entry("1", "beta"));
    index.remove("a", "1");
    expect(found(index, "alpha")).toEqual([]);
    expect(found(index, "beta")).toEqual(["1"]);
  });

  it("forgets a whole kind, and everything on clear", () => {
    const index = sampleIndex();
    index.removeKind("chat");
    expect(found(index, "hoa don")).toEqual(["inv1"]);
    expect(index.idsOf("chat")).toEqual([]);
    index.clear();
    expect(found(index, "hoa")).toEqual([]);
    expect(index.size).toBe(0);
  });

  it("answers the same after thousands of edits and removals as a fresh index of what is left", () => {
    const churned = new SearchIndex();
    const fresh = new SearchIndex();
    const titles = ["hóa đơn", "báo giá", "invoice", "quote", "hợp đồng", "contract"];
    for (let round = 0; round < 3; round++) {
      for (let i = 0; i < 1500; i++) churned.put("k", entry(`r${i}`, `${titles[(i + round) % titles.length]} ${i}`, [], i));
      for (let i = 0; i < 1500; i += 3) churned.remove("k", `r${i}`);
    }
    for (let i = 0; i < 1500; i++) if (i % 3 !== 0) fresh.put("k", entry(`r${i}`, `${titles[(i + 2) % titles.length]} ${i}`, [], i));
    for (const text of ["hoa", "bao gia", "contract", "1499", "inv"]) {
      expect(churned.query(text, 20)).toEqual(fresh.query(text, 20));
    }
    expect(churned.size).toBe(fresh.size);
  });
});

describe("snippets of long texts", () => {
  it("cut around the first match at a word boundary, with the marks moved along", () => {
    const text = `${"Lorem ipsum dolor sit amet ".repeat(8)}the hóa đơn arrived ${"consectetur adipiscing ".repeat(10)}`;
    const { snippet, marks } = snippetOf(text, ["hoa"]);
    expect(snippet.startsWith("…")).toBe(true);
    expect(snippet.endsWith("…")).toBe(true);
    expect(snippet.length).toBeLessThanOrEqual(142);
    expect(marks.map(([from, to]) => snippet.slice(from, to))).toEqual(["hóa"]);
    expect(snippet).toMatch(/^… ?\S/);
  });
});

describe("typing on", () => {
  // Each step types on from the one before (the index looks only through the records found
  // before); every answer must equal that of a fresh index asked the same text.
  it.each([
    ["a word typed letter by letter", ["h", "ho", "hoa", "hoa d", "hoa do", "hoa don", "hoa don m", "hoa don minh"]],
    ["a second word after a first that ranks in a title", ["thu", "thue", "thue g", "thue gtgt"]],
    ["a word repeated", ["ho", "ho ho", "ho hoa"]],
    ["back and forth", ["phuo", "phu", "phuong", "phuong n"]],
  ])("%s", (_case, steps) => {
    const typing = sampleIndex();
    for (const text of steps) {
      const fresh = sampleIndex().query(text, 50);
      expect(typing.query(text, 50)).toEqual(fresh);
    }
  });

  it("finds a record added, and not one removed, between two keystrokes", () => {
    const index = sampleIndex();
    expect(found(index, "hoa")).toEqual(["inv1", "thr2"]);
    index.put("notes", entry("n1", "Hóa đơn đỏ", [], 70));
    index.remove("invoices", "inv1");
    expect(found(index, "hoa d")).toEqual(["n1", "thr2"]);
    index.put("notes", entry("n1", "Hòa Bình", [], 80));
    expect(found(index, "hoa do")).toEqual(["thr2"]);
    expect(found(index, "h")).toEqual(["n1", "thr1", "thr2"]);
  });
});
