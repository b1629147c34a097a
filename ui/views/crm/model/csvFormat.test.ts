// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { BYTE_ORDER_MARK } from "../../../export/csv";
import { sampleContacts } from "./sample";
import type { Contact } from "./types";
import type { ImportResult } from "./csvFormat";
import { contactsCsv, importContacts, parseTagsCell, stageOfCell, tagsCell } from "./csvFormat";

const fixture = (name: string) => readFileSync(new URL(`./fixtures/${name}`, import.meta.url), "utf8");
const NOW = new Date(2026, 8, 14);

/** The fields a file carries, without the id and the day of import. */
function fileFields(contact: Contact) {
  const { name, co, title, phone, email, deal, source, location, tags, note } = contact;
  return { name, co, title, phone, email, deal, source, location, tags, note };
}

describe("importContacts on files as people write them", () => {
  it.each<[string, Partial<ImportResult>, ReturnType<typeof fileFields>[]]>([
    [
      "quoted.csv",
      { skipped: 0, unknownStage: 0, ignored: [] },
      [
        { name: "Lê Văn An", co: "Công ty A, B & C", title: undefined, phone: "0901 234 567", email: undefined, deal: "new", source: "Imported from file", location: undefined, tags: [], note: 'Said "call me Monday",\nthen hung up' },
        { name: "Trần Bình", co: 'Nhà "Gió"', title: undefined, phone: undefined, email: undefined, deal: "new", source: "Imported from file", location: undefined, tags: [], note: "plain" },
      ],
    ],
    [
      "semicolon-bom.csv",
      { skipped: 0, unknownStage: 0, ignored: ["Doanh số", "SĐT phụ"] },
      [
        { name: "Đặng Thu Hà", co: "", title: undefined, phone: "0903 111 222", email: undefined, deal: "nego", source: "Imported from file", location: "Quận 1, TP.HCM", tags: [], note: undefined },
        { name: "Phạm Quốc Việt", co: "", title: undefined, phone: "0904 333 444", email: undefined, deal: "won", source: "Imported from file", location: "Hà Nội", tags: [], note: undefined },
      ],
    ],
    [
      "vietnamese.csv",
      { skipped: 0, unknownStage: 0, ignored: [] },
      [
        { name: "Nguyễn Thị Hoà", co: "Cửa hàng Hoà Bình", title: "Chủ cửa hàng", phone: undefined, email: "hoa@example.vn", deal: "won", source: "Hội chợ", location: "Đà Nẵng", tags: ["Bán lẻ", "Ưu tiên cao"], note: "Khách quen, mua sỉ" },
        { name: "Võ Minh Khôi", co: "", title: undefined, phone: undefined, email: undefined, deal: "lost", source: "Imported from file", location: undefined, tags: [], note: undefined },
      ],
    ],
    [
      "skipped.csv",
      // A blank row is no row; "Dang thuong luong" folds like the Vietnamese label; "Maybe" is unknown.
      { skipped: 1, unknownStage: 1, ignored: ["Favourite colour"] },
      [
        { name: "An", co: "", title: undefined, phone: undefined, email: "an@example.vn", deal: "new", source: "Imported from file", location: undefined, tags: [], note: undefined },
        { name: "Bình", co: "", title: undefined, phone: undefined, email: undefined, deal: "nego", source: "Imported from file", location: undefined, tags: [], note: undefined },
        { name: "Chi", co: "", title: undefined, phone: undefined, email: "chi@example.vn", deal: "new", source: "Imported from file", location: undefined, tags: [], note: undefined },
      ],
    ],
  ])("%s", (file, counts, contacts) => {
    const result = importContacts(fixture(file), NOW);
    expect(result.error).toBeNull();
    expect(result).toMatchObject({ ...counts, malformedLines: [] });
    expect(result.contacts.map(fileFields)).toEqual(contacts);
    for (const contact of result.contacts) {
      expect(contact.id).toMatch(/^c_/);
      expect(contact).toMatchObject({ createdAt: "09/2026", timeline: [] });
    }
  });

  it("detects Vietnamese headers written with đ, in a semicolon file with a byte-order mark", () => {
    const { columns } = importContacts(fixture("semicolon-bom.csv"), NOW);
    expect(columns.filter((column) => column.found).map((column) => [column.field, column.header])).toEqual([
      ["name", "Họ và tên"],
      ["phone", "Điện thoại"],
      ["stage", "Giai đoạn"],
      ["region", "Địa chỉ"],
    ]);
    expect(columns.find((column) => column.field === "email")).toEqual({ field: "email", header: "—", found: false });
  });

  it("names a blank header cell by its position", () => {
    const { columns } = importContacts("Name,,Email\nAn,,a@x.vn", NOW);
    expect(columns.map((column) => column.header)).toEqual(["Name", "—", "—", "—", "Email", "—", "—", "—", "—", "—"]);
    expect(importContacts("Email,Name\nx,An", NOW).columns[0]).toEqual({ field: "name", header: "Name", found: true });
  });

  it.each<[string, string, Partial<ImportResult>]>([
    ["header only", fixture("header-only.csv"), { error: "empty", contacts: [] }],
    ["an empty file", "", { error: "empty", contacts: [] }],
    ["no name column", fixture("no-name.csv"), { error: "noName", contacts: [], ignored: ["Website"] }],
    ["a quoted cell never closed", fixture("unclosed-quote.csv"), { error: "badQuote", errorLine: 3, contacts: [] }],
    ["only rows without a name", "Name,Email\n,a@x.vn\n ,b@x.vn", { error: null, contacts: [], skipped: 2 }],
  ])("refuses %s", (_, text, expected) => {
    expect(importContacts(text, NOW)).toMatchObject(expected);
  });

  it("skips rows with more cells than the header and names their lines", () => {
    const result = importContacts(fixture("extra-cells.csv"), NOW);
    expect(result.contacts.map((contact) => contact.name)).toEqual(["An", "Chi"]);
    expect(result.malformedLines).toEqual([3]);
  });

  it("keeps file order and gives every contact its own id", () => {
    const text = ["Name", ...Array.from({ length: 50 }, (_, i) => `Person ${i}`)].join("\n");
    const { contacts } = importContacts(text, NOW);
    expect(contacts.map((contact) => contact.name)).toEqual(Array.from({ length: 50 }, (_, i) => `Person ${i}`));
    expect(new Set(contacts.map((contact) => contact.id)).size).toBe(50);
  });
});

describe("stageOfCell", () => {
  it.each<[string, string | null]>([
    ["", "new"],
    ["Đang thương lượng", "nego"],
    ["Đang thuong luong", "nego"],
    ["Dang thuong luong", "nego"],
    ["NEGO", "nego"],
    ["Negotiating", "nego"],
    ["on hold", "lost"],
    ["Tạm hoãn", "lost"],
    ["lost", "lost"],
    ["Đã chốt", "won"],
    ["Khách mới", "new"],
    ["Maybe", null],
  ])("%j → %j", (cell, stage) => {
    expect(stageOfCell(cell)).toBe(stage);
  });
});

describe("contactsCsv", () => {
  const contact: Contact = {
    id: "c_1",
    init: "AN",
    grad: "",
    name: "An",
    co: "Nhà sách, Gió",
    deal: "won",
    tags: ["Retail", "Q4; 2026", 'say "hi", ok'],
    note: 'line one, "quoted"\r\nline two',
    createdAt: "01/2026",
    timeline: [],
  };

  it("writes the header, one quoted cell per awkward field, CR LF between rows and none at the end", () => {
    const text = contactsCsv([contact, { ...contact, id: "c_2", name: "Bình", co: "", tags: [], note: undefined }]);
    expect(text.startsWith(BYTE_ORDER_MARK)).toBe(true);
    const lines = text.slice(1).split("\r\n");
    expect(lines[0]).toBe("Full name,Company,Title,Phone,Email,Stage,Source,Region,Tags,Notes");
    expect(lines[1]).toBe('An,"Nhà sách, Gió",,,,Won,,,"Retail; ""Q4; 2026""; ""say """"hi"""", ok""","line one, ""quoted""');
    expect(lines[2]).toBe('line two"');
    expect(lines[3]).toBe("Bình,,,,,Won,,,,");
    expect(text.endsWith("\n")).toBe(false);
  });

  it.each(["=HYPERLINK(\"http://x\")", "+84 912 345 678", "-discount", "@sum", "\tTab", "\rCR"])(
    "guards a cell starting like a formula (%j) and reads it back",
    (risky) => {
      const text = contactsCsv([{ ...contact, name: risky, note: risky, tags: [risky] }]);
      const row = text.split("\r\n")[1];
      expect(row.startsWith("'") || row.startsWith("\"'")).toBe(true);
      const back = importContacts(text, NOW).contacts[0];
      // A carriage return in a cell reads back as a line feed; names and tags are trimmed.
      const expected = risky.replace(/\r/g, "\n").trim();
      expect(back.note?.trim()).toBe(expected);
      expect(back.name).toBe(expected);
      expect(back.tags).toEqual([expected]);
    },
  );

  it("round trip: every field a file carries comes back, the sample contacts and awkward texts alike", () => {
    const awkward: Contact = { ...contact, title: "=CEO", phone: "+84 90", email: "an@x.vn", source: "Hội chợ; 2026", location: "Q.1, HCM" };
    const contacts = [...sampleContacts(), awkward];
    const result = importContacts(contactsCsv(contacts), NOW);
    expect(result.columns.every((column) => column.found)).toBe(true);
    expect(result).toMatchObject({ ignored: [], skipped: 0, unknownStage: 0, malformedLines: [] });
    const expected = contacts.map((c) => ({ ...fileFields(c), note: c.note?.replace(/\r\n?/g, "\n") }));
    expect(result.contacts.map(fileFields)).toEqual(expected);
  });
});

describe("tags cell", () => {
  it.each<[string[], string]>([
    [["Retail", "High priority"], "Retail; High priority"],
    [["Q4, 2026"], '"Q4, 2026"'],
    [["a;b", "c"], '"a;b"; c'],
    [['say "x"'], '"say ""x"""'],
    [[], ""],
  ])("%j ↔ %j", (tags, cell) => {
    expect(tagsCell(tags)).toBe(cell);
    expect(parseTagsCell(cell)).toEqual(tags);
  });

  it("splits a hand-written cell on both separators", () => {
    expect(parseTagsCell("VIP; Retail, Hanoi")).toEqual(["VIP", "Retail", "Hanoi"]);
    expect(parseTagsCell(" ; ,a,, ")).toEqual(["a"]);
  });
});
