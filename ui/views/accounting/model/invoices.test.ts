import { describe, expect, it } from "vitest";
import type { DocForm, DocRecord, LineItem } from "./invoices";
import {
  NO_NUMBERS,
  docCsv,
  docFieldsOfForm,
  docFileName,
  docHtml,
  emptyDocForm,
  generateCode,
  listDocs,
  numberingAfterSave,
  parseDoc,
  shownTotals,
  switchType,
  totalsOf,
} from "./invoices";
import { plainDecimal } from "./money";

const day = new Date(2026, 7, 28);
const item = (desc: string, qty: number, price: number): LineItem => ({ id: `li_${desc}`, desc, qty, price });

function form(change: Partial<DocForm> = {}): DocForm {
  return { ...emptyDocForm("INV-260828-01", day), items: [item("Work", 1, 0)], ...change };
}

let created = 0;
function saved(type: "invoice" | "quote", code: string, extra: Partial<DocRecord> = {}): DocRecord {
  created++;
  return { id: `inv_${created}`, createdAt: created, ...form({ type, code }), ...extra };
}

describe("totals, VAT added on top", () => {
  it.each([
    [[item("a", 3, 1_000_000), item("b", 2, 250_000)], 10, "3,500,000 ₫", "350,000 ₫", "3,850,000 ₫"],
    [[item("a", 1, 999)], 5, "999 ₫", "50 ₫", "1,049 ₫"],
    [[item("a", 1, 0)], 10, "0 ₫", "0 ₫", "0 ₫"],
    [[item("a", 3, 0.1)], 0, "0.30 ₫", "0 ₫", "0 ₫"],
    [[item("a", 1, 100_649.13)], 10, "100,649.13 ₫", "10,065 ₫", "110,714 ₫"],
  ])("items %j at %d%%: %s + %s = %s", (items, vatRate, subtotal, vat, total) => {
    expect(shownTotals(totalsOf({ items, vatRate }))).toEqual({ subtotal, vat, total });
  });

  it("keeps the exact VAT for the CSV: 999 at 5% is 49.95, total 1048.95", () => {
    const totals = totalsOf({ items: [item("a", 1, 999)], vatRate: 5 });
    expect(plainDecimal(totals.vatUnits, 4)).toBe("49.95");
    expect(plainDecimal(totals.totalUnits, 4)).toBe("1048.95");
  });

  it("adds many decimal lines exactly where a float sum drifts", () => {
    const items = Array.from({ length: 1000 }, (_, i) => item(`l${i}`, 1, 0.1));
    let floatSum = 0;
    for (const line of items) floatSum += line.qty * line.price;
    expect(floatSum).not.toBe(100);
    const totals = totalsOf({ items, vatRate: 8 });
    expect(plainDecimal(totals.subtotalCents, 2)).toBe("100");
    expect(plainDecimal(totals.totalUnits, 4)).toBe("108");
    // 100,649.13 ₫ at 10%: a float total is 110714.04300000001.
    expect(100_649.13 * 1.1).not.toBe(110_714.043);
    expect(plainDecimal(totalsOf({ items: [item("x", 1, 100_649.13)], vatRate: 10 }).totalUnits, 4)).toBe("110714.043");
    const mixed = [item("a", 7, 0.07), item("b", 3, 33_333.33), item("c", 1, 0.29)];
    expect(plainDecimal(totalsOf({ items: mixed, vatRate: 10 }).totalUnits, 4)).toBe("110000.847");
  });
});

describe("numbering", () => {
  it("counts saved documents of the type and pads to two digits", () => {
    const docs = [saved("invoice", "A"), saved("invoice", "B"), saved("quote", "C")];
    expect(generateCode("invoice", docs, NO_NUMBERS, day)).toBe("INV-260828-03");
    expect(generateCode("quote", docs, NO_NUMBERS, day)).toBe("QUO-260828-02");
    expect(generateCode("quote", [], NO_NUMBERS, new Date(2027, 0, 5))).toBe("QUO-270105-01");
  });

  it("never gives a number twice, also after a delete", () => {
    let numbering = NO_NUMBERS;
    const docs: DocRecord[] = [];
    for (let i = 0; i < 3; i++) {
      const code = generateCode("invoice", docs, numbering, day);
      docs.push(saved("invoice", code));
      numbering = numberingAfterSave(numbering, code);
    }
    expect(docs.map((d) => d.code)).toEqual(["INV-260828-01", "INV-260828-02", "INV-260828-03"]);
    docs.splice(0, 3);
    expect(generateCode("invoice", docs, numbering, day)).toBe("INV-260828-04");
    expect(generateCode("quote", docs, numbering, day)).toBe("QUO-260828-01");
  });

  it("skips numbers a saved code already carries, whatever its day", () => {
    const docs = [saved("invoice", "INV-250101-07"), saved("invoice", "inv-260828-08")];
    expect(generateCode("invoice", docs, NO_NUMBERS, day)).toBe("INV-260828-09");
    // A quote numbered like an invoice does not move the invoice numbers.
    expect(generateCode("invoice", [saved("quote", "INV-260828-05")], NO_NUMBERS, day)).toBe("INV-260828-06");
    expect(generateCode("invoice", [saved("invoice", "MY-OWN"), saved("invoice", "INV-260828-03")], NO_NUMBERS, day)).toBe("INV-260828-04");
  });

  it("raises the stored number only for a higher generated-looking code", () => {
    expect(numberingAfterSave({ invoice: 5, quote: 0 }, "INV-260828-03")).toEqual({ invoice: 5, quote: 0 });
    expect(numberingAfterSave({ invoice: 5, quote: 0 }, "QUO-260828-12")).toEqual({ invoice: 5, quote: 12 });
    expect(numberingAfterSave(NO_NUMBERS, "Hợp đồng 7")).toBe(NO_NUMBERS);
  });
});

describe("the form", () => {
  const regenerate = (type: "invoice" | "quote") => (type === "quote" ? "QUO-260828-01" : "INV-260828-01");
  it.each([
    ["INV-260828-01", "quote", "QUO-260828-01"],
    ["my code", "quote", "my code"],
    ["INVOICE-1", "quote", "INVOICE-1"],
    ["", "quote", ""],
  ] as const)("code %j switched to %s becomes %j", (code, type, next) => {
    expect(switchType(form({ code }), type, regenerate).code).toBe(next);
  });

  it("keeps an untouched fresh row, drops empty ones, trims and gives a code", () => {
    const fresh = docFieldsOfForm(form({ code: "  " }), regenerate);
    expect(fresh.items).toHaveLength(1);
    expect(fresh.items[0]).toMatchObject({ qty: 1, price: 0 });
    expect(fresh.code).toBe("INV-260828-01");
    const cleaned = docFieldsOfForm(form({ customer: " An ", items: [item("", 0, 0), item("  Tea ", 2, 5)] }), regenerate);
    expect(cleaned.customer).toBe("An");
    expect(cleaned.items.map((i) => i.desc)).toEqual(["Tea"]);
    const emptied = docFieldsOfForm(form({ items: [item("", 0, 0)] }), regenerate);
    expect(emptied.items).toHaveLength(1);
    expect(emptied.items[0]).toMatchObject({ desc: "", qty: 1, price: 0 });
  });

  it("lists newest first and searches code, customer, details and the English type name", () => {
    const docs = [saved("invoice", "INV-1", { customer: "Minh Long" }), saved("quote", "QUO-1", { customerInfo: "MST 0312" })];
    expect(listDocs(docs, "").map((d) => d.code)).toEqual(["QUO-1", "INV-1"]);
    expect(listDocs(docs, " quote ").map((d) => d.code)).toEqual(["QUO-1"]);
    expect(listDocs(docs, "mst").map((d) => d.code)).toEqual(["QUO-1"]);
    expect(listDocs(docs, "minh").map((d) => d.code)).toEqual(["INV-1"]);
    expect(listDocs(docs, "báo giá")).toEqual([]);
  });

  it("reads stored documents defensively", () => {
    const doc = parseDoc({ id: "inv_1", type: "x", items: [{ desc: 3, qty: 2.6, price: 12.345 }, null], vatRate: 7 });
    expect(doc).toMatchObject({ type: "invoice", vatRate: 10, code: "", createdAt: 0 });
    expect(doc?.items).toHaveLength(1);
    expect(doc?.items[0]).toMatchObject({ desc: "", qty: 3, price: 12.35 });
  });
});

const HOSTILE = "<img src=x onerror=alert(1)>";

describe("handing out", () => {
  const doc = form({
    code: "INV-260828-03",
    customer: HOSTILE,
    customerInfo: "12 Lê Lợi\nMST 0312",
    items: [item('Tea "Oolong", 1kg', 3, 1_000_000), item("=cmd|' /C calc'!A0", 2, 250_000.5)],
    note: "Pay in 7 days\nThanks",
  });

  it("escapes every text of the user in the page and keeps line breaks", () => {
    const page = docHtml(doc);
    expect(page).not.toContain("<img");
    expect(page).toContain("&lt;img src=x onerror=alert(1)&gt;");
    expect(page).toContain("12 Lê Lợi<br>MST 0312");
    expect(page).toContain("<title>Invoice INV-260828-03</title>");
    expect(page).toContain("<h1>INVOICE</h1>");
    expect(page).toContain("VAT added (10%)");
    expect(page).toContain("3,500,001 ₫");
    expect(page).toContain("350,000 ₫");
    expect(page).toContain("3,850,001 ₫");
    expect(page).toContain("Pay in 7 days<br>Thanks");
    expect(page).toMatch(/Content-Security-Policy/);
    expect(page).not.toMatch(/<script/i);
  });

  it("says so when there is no line item", () => {
    expect(docHtml(form({ items: [] }))).toContain("No line items yet");
  });

  it("writes the CSV with exact plain numbers, quoted cells and no formula", () => {
    const lines = docCsv(doc).split("\n");
    expect(lines[0]).toBe("\uFEFFInvoice,INV-260828-03");
    expect(lines).toEqual([
      "\uFEFFInvoice,INV-260828-03",
      "Date,28/08/2026",
      `Customer,${HOSTILE}`,
      "Details,12 Lê Lợi MST 0312",
      "",
      "#,Description,Quantity,Unit price,Amount",
      '1,"Tea ""Oolong"", 1kg",3,1000000,3000000',
      "2,'=cmd|' /C calc'!A0,2,250000.5,500001",
      "",
      "Subtotal,3500001",
      "VAT added (10%),350000.1",
      "Total,3850001.1",
      "Notes,Pay in 7 days Thanks",
    ]);
  });

  it.each([
    [{ type: "invoice", code: "INV-260828-01" }, "html", "invoice-inv-260828-01.html"],
    [{ type: "quote", code: "Báo giá Đà Nẵng" }, "csv", "quote-bao-gia-da-nang.csv"],
    [{ type: "invoice", code: "#!?" }, "html", "invoice-untitled.html"],
  ] as const)("file name of %j is %s", (of, ext, name) => {
    expect(docFileName(of, ext)).toBe(name);
  });
});
