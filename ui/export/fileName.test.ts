import { describe, expect, it } from "vitest";
import { MAX_FILE_NAME_LENGTH, safeFileName, slugify } from "./fileName";

describe("safeFileName", () => {
  it.each([
    ["plain", "contacts.csv", "contacts.csv"],
    ["Vietnamese letters stay", "Báo cáo tháng 5 — Đà Nẵng.csv", "Báo cáo tháng 5 — Đà Nẵng.csv"],
    ["decomposed letters are composed", "Ha\u0300 No\u0302\u0323i.html", "Hà Nội.html"],
    ["slash", "../../etc/passwd", "-..-etc-passwd"],
    ["backslash", "..\\..\\boot.ini", "-..-boot.ini"],
    ["characters some systems refuse", 'a:b*c?d"e<f>g|h.txt', "a-b-c-d-e-f-g-h.txt"],
    ["control characters, line breaks and tabs", "a\u0000b\u0007c\nd\te.csv", "a-b-c-d-e.csv"],
    ["direction override hiding the real extension", "invoice\u202Efdp.exe", "invoice-fdp.exe"],
    ["leading and trailing dots and spaces", "  ..report.csv. . ", "report.csv"],
    ["runs of spaces", "a   b\u00a0 c.txt", "a b c.txt"],
    ["only dots", "...", "untitled"],
    ["only separators", "/\\/", "untitled"],
    ["empty", "", "untitled"],
    ["reserved name", "CON", "_CON"],
    ["reserved name with extension", "nul.txt", "_nul.txt"],
    ["reserved name in other case", "Lpt1.csv", "_Lpt1.csv"],
    ["reserved word inside a longer name is fine", "console.csv", "console.csv"],
  ])("%s: %j → %j", (_, name, safe) => {
    expect(safeFileName(name)).toBe(safe);
  });

  it("uses the given fallback", () => {
    expect(safeFileName(" / ", "export")).toBe("export");
  });

  it("cuts long names to the limit and keeps the extension", () => {
    const long = "Hợp đồng ".repeat(40) + ".csv";
    const safe = safeFileName(long);
    expect(Array.from(safe).length).toBeLessThanOrEqual(MAX_FILE_NAME_LENGTH);
    expect(safe.endsWith("đồng.csv")).toBe(true);
    expect(safe.startsWith("Hợp đồng Hợp")).toBe(true);
  });

  it("never splits a character made of two code units", () => {
    const safe = safeFileName("😀".repeat(200), "x", 11);
    expect(Array.from(safe)).toHaveLength(11);
    expect(safe).toBe("😀".repeat(11));
  });
});

describe("slugify", () => {
  it.each([
    ["INV-260828-01", "inv-260828-01"],
    ["Hóa đơn #12", "hoa-don-12"],
    ["ĐẶNG Đức", "dang-duc"],
    ["  --Cà phê sữa đá--  ", "ca-phe-sua-da"],
    ["!!!", "untitled"],
    ["", "untitled"],
    ["日本語", "untitled"],
  ])("%j → %j", (text, slug) => {
    expect(slugify(text)).toBe(slug);
  });

  it("cuts to the length without leaving a dash at the end", () => {
    expect(slugify("abc def ghi", "x", 4)).toBe("abc");
    expect(slugify("abcdef", "x", 4)).toBe("abcd");
  });
});
