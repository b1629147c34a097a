import { describe, expect, it } from "vitest";
import type { CsvCell, CsvSeparator } from "./csv";
import { BYTE_ORDER_MARK, csvCell, guardFormula, headerSeparator, matchColumns, normalizeHeader, readCsv, toCsv } from "./csv";

describe("csvCell", () => {
  it.each<[string, CsvCell, string]>([
    ["plain text", "Nguyễn Văn An", "Nguyễn Văn An"],
    ["comma", "Hà Nội, Việt Nam", '"Hà Nội, Việt Nam"'],
    ["quote doubled", 'say "hi"', '"say ""hi"""'],
    ["line feed", "a\nb", '"a\nb"'],
    ["carriage return", "a\rb", '"a\rb"'],
    ["comma, quote and line break together", 'x, "y"\r\nz', '"x, ""y""\r\nz"'],
    ["empty text", "", ""],
    ["null", null, ""],
    ["undefined", undefined, ""],
    ["negative number", -1200, "-1200"],
    ["decimal number", 49.95, "49.95"],
    ["not a number", Number.NaN, ""],
    ["infinity", Number.POSITIVE_INFINITY, ""],
    ["boolean", true, "true"],
    ["bigint", 12345678901234567890n, "12345678901234567890"],
  ])("%s", (_, cell, written) => {
    expect(csvCell(cell)).toBe(written);
  });

  it("quotes a cell holding the chosen separator only", () => {
    expect(csvCell("a;b", ";")).toBe('"a;b"');
    expect(csvCell("a;b", ",")).toBe("a;b");
    expect(csvCell("a\tb", "\t")).toBe('"a\tb"');
    expect(csvCell("a,b", "\t")).toBe("a,b");
  });
});

describe("formula guard", () => {
  it.each([
    ["=1+1", "'=1+1"],
    ['=HYPERLINK("http://x.test","open")', `'=HYPERLINK("http://x.test","open")`],
    ["+84 912 345 678", "'+84 912 345 678"],
    ["-2+3", "'-2+3"],
    ["@SUM(A1)", "'@SUM(A1)"],
    ["\t=1", "'\t=1"],
    ["\r=1", "'\r=1"],
    ["\nline", "'\nline"],
    ["'=1", "''=1"],
    // plain numbers written as text are read as numbers and nothing else
    ["-1200", "-1200"],
    ["+5", "+5"],
    ["-3.5", "-3.5"],
    ["-.5", "-.5"],
    // only the first character counts
    ["a=b", "a=b"],
    [" =1", " =1"],
    ["'quoted'", "'quoted'"],
    ["-", "'-"],
  ])("%j is written %j", (text, guarded) => {
    expect(guardFormula(text)).toBe(guarded);
  });

  it("guards text cells but not number cells in a whole file", () => {
    const file = toCsv(
      [
        ["Amount", "Note"],
        [-1200, "=cmd|' /C calc'!A0"],
      ],
      { lineBreak: "\n" },
    );
    expect(file).toBe(`${BYTE_ORDER_MARK}Amount,Note\n-1200,'=cmd|' /C calc'!A0`);
  });
});

describe("toCsv", () => {
  it("starts with the byte-order mark and joins rows with the chosen line break, none at the end", () => {
    const rows = [
      ["Full name", "Notes"],
      ["An", "x"],
    ];
    expect(toCsv(rows, { lineBreak: "\r\n" })).toBe("\uFEFFFull name,Notes\r\nAn,x");
    expect(toCsv(rows, { lineBreak: "\n" })).toBe("\uFEFFFull name,Notes\nAn,x");
  });

  it("writes an empty row as an empty line and no rows as the mark alone", () => {
    expect(toCsv([["a"], [], ["b"]], { lineBreak: "\n" })).toBe("\uFEFFa\n\nb");
    expect(toCsv([], { lineBreak: "\n" })).toBe("\uFEFF");
  });
});

const hostile: string[][] = [
  ["Họ tên", "Ghi chú", "Số"],
  ["Trần Thị Bích Ngọc", 'Khách "VIP", gọi lại\r\nsau 5 giờ', "-1200"],
  ["=1+1", "+84 912 345 678", "@me"],
  ["'=already quoted", "\tindented", "line\nbreak"],
  ["\r=1", "\nstarts with a line feed", "'-5"],
  ["Đặng Đức", "a;b\tc", ""],
  ["  spaced  ", '"', ",,,"],
];

describe("round trip", () => {
  it.each<[CsvSeparator, "\r\n" | "\n"]>([
    [",", "\r\n"],
    [",", "\n"],
    [";", "\r\n"],
    ["\t", "\n"],
  ])("hostile cells survive separator %j and line break %j, the separator detected", (separator, lineBreak) => {
    const table = readCsv(toCsv(hostile, { separator, lineBreak }));
    // line breaks inside cells come back as line feeds
    const expected = hostile.map((row) => row.map((cell) => cell.replace(/\r\n?/g, "\n")));
    expect(table.separator).toBe(separator);
    expect(table.header).toEqual(expected[0]);
    expect(table.rows).toEqual(expected.slice(1));
  });

  it("keeps the guard when asked to", () => {
    const table = readCsv(toCsv([["h"], ["=1"]], { lineBreak: "\n" }), { unguard: false });
    expect(table.rows).toEqual([["'=1"]]);
  });
});

describe("readCsv", () => {
  it("drops the byte-order mark from the first header cell", () => {
    expect(readCsv("\uFEFFName,Email\nAn,a@x.vn").header).toEqual(["Name", "Email"]);
  });

  it.each<[string, string, CsvSeparator]>([
    ["comma", "Name,Phone,Email\nAn,0901,a@x.vn\nBình,0902,b@x.vn", ","],
    ["semicolon with commas inside cells", "Name;Note\nAn;a, b, c\nBình;d, e", ";"],
    ["tab", "Name\tPhone\nAn\t0901", "\t"],
  ])("detects the %s separator", (_, text, separator) => {
    const table = readCsv(text);
    expect(table.separator).toBe(separator);
    expect(table.header.length).toBe(text.split(/\r?\n/)[0]!.split(separator).length);
  });

  it("reads with the separator the caller fixes, even when another looks likelier", () => {
    const table = readCsv("Name;Note\nAn;x", { separator: "," });
    expect(table.header).toEqual(["Name;Note"]);
    expect(table.rows).toEqual([["An;x"]]);
  });

  it("keeps quoted line breaks, commas and quotes in one cell", () => {
    const table = readCsv('Name,Note\r\nAn,"first line\r\nsecond, with ""quote"""\r\nBình,plain\r\n');
    expect(table.rows).toEqual([
      ["An", 'first line\nsecond, with "quote"'],
      ["Bình", "plain"],
    ]);
  });

  it("leaves out blank rows anywhere, the header being the first row with text", () => {
    const table = readCsv("\n , \nName,Phone\n\nAn,1\n ,  \nBình,2\n");
    expect(table.header).toEqual(["Name", "Phone"]);
    expect(table.rows).toEqual([
      ["An", "1"],
      ["Bình", "2"],
    ]);
  });

  it.each(["", "\uFEFF", "\n\n", " , ,\r\n"])("answers an empty table for %j", (text) => {
    expect(readCsv(text)).toMatchObject({ header: [], rows: [] });
  });

  it.each([
    ["CR LF then LF", "Name,Phone\r\nAn,1\nBình,2\r\nChi,3"],
    ["LF then CR LF then CR", "Name,Phone\nAn,1\r\nBình,2\rChi,3\n"],
  ])("ends rows at every kind of line break mixed in one file: %s", (_, text) => {
    expect(readCsv(text).rows).toEqual([
      ["An", "1"],
      ["Bình", "2"],
      ["Chi", "3"],
    ]);
  });

  it("reads a single column", () => {
    expect(readCsv("Name\nAn\nBình")).toMatchObject({ header: ["Name"], rows: [["An"], ["Bình"]] });
  });

  it("keeps short and long rows as they are", () => {
    expect(readCsv("a,b,c\n1\n1,2,3,4").rows).toEqual([["1"], ["1", "2", "3", "4"]]);
  });
});

describe("readCsv line numbers and malformed rows", () => {
  it("gives each row the line it starts on, past blank lines and quoted line breaks", () => {
    const table = readCsv('\n\nName,Note\r\nAn,"two\r\nlines"\n\nBình,x\n, \nChi,y');
    expect(table.headerLine).toBe(3);
    expect(table.rows.map((row) => row[0])).toEqual(["An", "Bình", "Chi"]);
    expect(table.lines).toEqual([4, 7, 9]);
    expect(table.problems).toEqual([]);
  });

  it.each<[string, string, { line: number; kind: string }[]]>([
    ["a quoted cell never closed", 'Name,Note\nAn,ok\nBình,"open\nChi,z\n', [{ line: 3, kind: "badQuote" }]],
    ["text after a closing quote", 'Name,Note\n\nAn,"x"y\nBình,ok', [{ line: 3, kind: "badQuote" }]],
    ["a well-formed file", 'Name,Note\nAn,"a ""b"", c"\nBình,ok', []],
  ])("reports %s with its line", (_, text, problems) => {
    expect(readCsv(text).problems).toEqual(problems);
  });
});

describe("headerSeparator", () => {
  it.each<[string, string, CsvSeparator | null]>([
    ["semicolons, decimal commas in the rows", "Họ tên;Số tiền;Ghi chú\nAn;1,5;a, b\nBình;2,75;c", ";"],
    ["commas, semicolons inside a quoted header", '"Tên; họ",Email\nAn,a@x.vn', ","],
    ["tabs", "Name\tPhone\tEmail\nAn\t1\t2", "\t"],
    ["blank lines before the header", "\n  \nName;Phone\nAn;1", ";"],
    ["one column", "Name\nAn", null],
    ["a tie", "a,b;c\n1,2;3", null],
  ])("%s", (_, text, separator) => {
    expect(headerSeparator(text)).toBe(separator);
  });

  it("lets readCsv split a semicolon file whose rows hold more commas than semicolons", () => {
    const table = readCsv("Họ tên;Ghi chú\nAn;a, b, c, d\nBình;e, f, g");
    expect(table.separator).toBe(";");
    expect(table.rows).toEqual([
      ["An", "a, b, c, d"],
      ["Bình", "e, f, g"],
    ]);
  });
});

describe("normalizeHeader", () => {
  it.each([
    ["Họ tên", "hoten"],
    ["HO_TEN", "hoten"],
    ["  Full-Name ", "fullname"],
    ["\uFEFFFull name", "fullname"],
    ["Số điện thoại", "sodienthoai"],
    ["Điện thoại", "dienthoai"],
    ["SĐT", "sdt"],
    ["Giai đoạn", "giaidoan"],
    ["ĐỊA CHỈ", "diachi"],
    ["E-mail", "email"],
    ["Ghi\tchú", "ghichu"],
  ])("%j → %j", (header, normalized) => {
    expect(normalizeHeader(header)).toBe(normalized);
  });
});

describe("matchColumns", () => {
  type Field = "name" | "phone" | "email" | "notes";
  const aliases = [
    { field: "name", aliases: ["Full name", "name", "ho_ten", "ten"] },
    { field: "phone", aliases: ["Phone", "sdt", "dien thoai"] },
    { field: "email", aliases: ["Email", "mail", "e-mail"] },
    { field: "notes", aliases: ["Notes", "ghi chu"] },
  ] as const satisfies readonly { field: Field; aliases: readonly string[] }[];

  it("finds Vietnamese headers written with marks, in any case and spacing", () => {
    const mapping = matchColumns(["  HỌ TÊN ", "Ghi_chú", "E-Mail", "SĐT", "Đơn vị"], aliases);
    expect(mapping.columns).toEqual({ name: 0, phone: 3, notes: 1, email: 2 });
    expect(mapping.matches).toEqual([
      { field: "name", index: 0, header: "HỌ TÊN" },
      { field: "phone", index: 3, header: "SĐT" },
      { field: "email", index: 2, header: "E-Mail" },
      { field: "notes", index: 1, header: "Ghi_chú" },
    ]);
    // "đ" reads as "d", so "SĐT" is "sdt"; a header no alias names is ignored
    expect(mapping.ignored).toEqual(["Đơn vị"]);
  });

  it("tries aliases in order: an earlier alias wins over an earlier column", () => {
    const mapping = matchColumns(["Tên", "Name"], aliases);
    expect(mapping.columns.name).toBe(1);
    expect(mapping.ignored).toEqual(["Tên"]);
  });

  it("takes the leftmost of two equal headers and reports the other as ignored", () => {
    const mapping = matchColumns(["Email", "email", ""], aliases);
    expect(mapping.columns).toEqual({ email: 0 });
    expect(mapping.ignored).toEqual(["email"]);
  });

  it("gives one column to one field only", () => {
    const mapping = matchColumns(["mail"], [
      { field: "a", aliases: ["mail"] },
      { field: "b", aliases: ["mail"] },
    ]);
    expect(mapping.columns).toEqual({ a: 0 });
  });

  it("reads back the header of its own export", () => {
    const header = readCsv(toCsv([["Full name", "Phone", "Email", "Notes"]], { lineBreak: "\r\n" })).header;
    expect(matchColumns(header, aliases).columns).toEqual({ name: 0, phone: 1, email: 2, notes: 3 });
  });
});
