// Invoices and quotes: line items at exact decimal prices, one VAT rate added on top of the
// subtotal, numbered codes that are never given twice, and the HTML and CSV handed out.

import { html, htmlDocument, pageStyles, slugify, toCsv, withLineBreaks } from "../../../export";
import { newId } from "../../../data/ids";
import { containsIgnoringCase } from "../../../search/fold";
import { compactDay, typedDay } from "./dates";
import { isTaxRate } from "./ledger";
import { CENTS, MAX_PRICE, MAX_QTY, centsToPrice, formatCents, formatScaled, plainDecimal, priceCents } from "./money";
import { PAPER } from "./reports";

export type DocType = "invoice" | "quote";

export interface LineItem {
  id: string;
  desc: string;
  /** Whole, not negative. */
  qty: number;
  /** Unit price in đồng, at most two decimals. */
  price: number;
}

export interface DocRecord {
  id: string;
  createdAt: number;
  type: DocType;
  code: string;
  customer: string;
  customerInfo: string;
  date: string;
  items: LineItem[];
  vatRate: number;
  note: string;
}

export type DocForm = Omit<DocRecord, "id" | "createdAt">;

export const TYPE_NAME: Readonly<Record<DocType, string>> = { invoice: "Invoice", quote: "Quote" };
export const CODE_PREFIX: Readonly<Record<DocType, string>> = { invoice: "INV", quote: "QUO" };

export function newLineItem(): LineItem {
  return { id: newId("li"), desc: "", qty: 1, price: 0 };
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function parseItem(stored: unknown): LineItem | null {
  if (typeof stored !== "object" || stored === null) return null;
  const item = stored as Record<string, unknown>;
  const qty = typeof item.qty === "number" && Number.isFinite(item.qty) ? Math.min(MAX_QTY, Math.max(0, Math.round(item.qty))) : 0;
  const price = typeof item.price === "number" && Number.isFinite(item.price) ? Math.min(MAX_PRICE, Math.max(0, item.price)) : 0;
  return {
    id: text(item.id) || newId("li"),
    desc: text(item.desc),
    qty,
    // Prices keep two decimals at most, rounded from what older data may hold.
    price: centsToPrice(priceCents(price)),
  };
}

/** The fields of a stored form or record as the view trusts them. */
export function parseDocForm(stored: Record<string, unknown>): DocForm {
  const items = Array.isArray(stored.items) ? stored.items.map(parseItem).filter((item): item is LineItem => item !== null) : [];
  return {
    type: stored.type === "quote" ? "quote" : "invoice",
    code: text(stored.code),
    customer: text(stored.customer),
    customerInfo: text(stored.customerInfo),
    date: text(stored.date),
    items,
    vatRate: isTaxRate(stored.vatRate) ? stored.vatRate : 10,
    note: text(stored.note),
  };
}

export function parseDoc(stored: Record<string, unknown>): DocRecord | null {
  if (typeof stored.id !== "string") return null;
  const createdAt = typeof stored.createdAt === "number" && Number.isFinite(stored.createdAt) ? stored.createdAt : 0;
  return { id: stored.id, createdAt, ...parseDocForm(stored) };
}

// ---------- totals ----------

export interface Totals {
  /** Hundredths of a đồng. */
  subtotalCents: bigint;
  /** Ten-thousandths of a đồng: a whole percent of the subtotal, exact. */
  vatUnits: bigint;
  totalUnits: bigint;
}

/** A line's amount in hundredths of a đồng. */
export function lineCents(item: Pick<LineItem, "qty" | "price">): bigint {
  return BigInt(item.qty) * priceCents(item.price);
}

/** Subtotal, VAT added on top and total, all exact; rounded to the đồng only when shown. */
export function totalsOf(doc: Pick<DocForm, "items" | "vatRate">): Totals {
  let subtotalCents = 0n;
  for (const item of doc.items) subtotalCents += lineCents(item);
  const vatUnits = subtotalCents * BigInt(doc.vatRate);
  return { subtotalCents, vatUnits, totalUnits: subtotalCents * CENTS + vatUnits };
}

/** The totals as shown: subtotal exact to the hundredth, VAT and total rounded once to the đồng. */
export function shownTotals(totals: Totals): { subtotal: string; vat: string; total: string } {
  return { subtotal: formatCents(totals.subtotalCents), vat: formatScaled(totals.vatUnits, 4), total: formatScaled(totals.totalUnits, 4) };
}

// ---------- numbering ----------

/** The highest number ever given per type, kept so that a deleted document's number is not given again. */
export type Numbering = Readonly<Record<DocType, number>>;
export const NO_NUMBERS: Numbering = { invoice: 0, quote: 0 };

export function parseNumbering(stored: unknown): Numbering {
  if (typeof stored !== "object" || stored === null) return NO_NUMBERS;
  const value = stored as Record<string, unknown>;
  const count = (n: unknown) => (typeof n === "number" && Number.isInteger(n) && n > 0 ? n : 0);
  return { invoice: count(value.invoice), quote: count(value.quote) };
}

const GENERATED = /^(INV|QUO)-\d{6}-(\d+)$/i;

/** The type and number of a code made the generated way ("INV-260828-03" → invoice 3), else null. */
export function numberOfCode(code: string): { type: DocType; n: number } | null {
  const match = GENERATED.exec(code.trim());
  if (match === null) return null;
  const n = Number(match[2]);
  if (!Number.isSafeInteger(n)) return null;
  return { type: match[1]!.toUpperCase() === "INV" ? "invoice" : "quote", n };
}

/**
 * The code a new document of `type` gets: prefix, today as YYMMDD and a number padded to two
 * digits. The number follows the count of saved documents of the type, the highest number any
 * saved code of the type carries and the highest ever given (`numbering`), so that a number is
 * never given twice, not even after its document was deleted; a code already saved is skipped.
 */
export function generateCode(type: DocType, saved: readonly Pick<DocRecord, "type" | "code">[], numbering: Numbering, today: Date): string {
  let n = numbering[type];
  let count = 0;
  const taken = new Set<string>();
  for (const doc of saved) {
    taken.add(doc.code.trim().toUpperCase());
    if (doc.type === type) count++;
    const numbered = numberOfCode(doc.code);
    if (numbered !== null && numbered.type === type && numbered.n > n) n = numbered.n;
  }
  n = Math.max(n, count) + 1;
  const make = (k: number) => `${CODE_PREFIX[type]}-${compactDay(today)}-${String(k).padStart(2, "0")}`;
  while (taken.has(make(n))) n++;
  return make(n);
}

/** The numbering after `code` was saved: raised to its number when it carries a higher one. */
export function numberingAfterSave(numbering: Numbering, code: string): Numbering {
  const numbered = numberOfCode(code);
  if (numbered === null || numbered.n <= numbering[numbered.type]) return numbering;
  return { ...numbering, [numbered.type]: numbered.n };
}

// ---------- the form ----------

export function emptyDocForm(code: string, today: Date): DocForm {
  return { type: "invoice", code, customer: "", customerInfo: "", date: typedDay(today), items: [newLineItem()], vatRate: 10, note: "" };
}

/** The form of a saved document, with copies of its items (one new item when it has none). */
export function formOfDoc(doc: DocRecord): DocForm {
  const items = doc.items.length > 0 ? doc.items.map((item) => ({ ...item })) : [newLineItem()];
  return { type: doc.type, code: doc.code, customer: doc.customer, customerInfo: doc.customerInfo, date: doc.date, items, vatRate: doc.vatRate, note: doc.note };
}

/** Switching the type: a generated-looking code of the old type is made again for the new one. */
export function switchType(form: DocForm, type: DocType, regenerate: (type: DocType) => string): DocForm {
  if (type === form.type) return form;
  const code = form.code.startsWith(`${CODE_PREFIX[form.type]}-`) ? regenerate(type) : form.code;
  return { ...form, type, code };
}

/** What a saved form stores: trimmed texts, empty rows dropped (one row kept), a code given when empty. */
export function docFieldsOfForm(form: DocForm, generate: (type: DocType) => string): DocForm {
  const items = form.items
    .map((item) => ({ ...item, desc: item.desc.trim() }))
    .filter((item) => !(item.desc === "" && item.qty === 0 && item.price === 0));
  return {
    type: form.type,
    code: form.code.trim() || generate(form.type),
    customer: form.customer.trim(),
    customerInfo: form.customerInfo.trim(),
    date: form.date.trim(),
    items: items.length > 0 ? items : [newLineItem()],
    vatRate: isTaxRate(form.vatRate) ? form.vatRate : 10,
    note: form.note.trim(),
  };
}

/** Newest first, filtered by code, customer, details and English type name. */
export function listDocs(docs: readonly DocRecord[], search: string): DocRecord[] {
  const contains = containsIgnoringCase(search.trim());
  return docs
    .filter((doc) => contains(`${doc.code} ${doc.customer} ${doc.customerInfo} ${TYPE_NAME[doc.type]}`))
    .sort((a, b) => b.createdAt - a.createdAt);
}

// ---------- handing out ----------

const DOC_STYLES = `${pageStyles(720)}
${PAPER}
.customer { margin: 0 0 20px; }
.small-head { text-transform: uppercase; font-size: 11px; color: #666; letter-spacing: 0.06em; margin: 0 0 4px; }
.customer .name { font-weight: 700; font-size: 15px; }
.customer .info { color: #333; margin-top: 2px; }
.center { text-align: center; }
.totals { width: 280px; margin: 18px 0 0 auto; border-collapse: collapse; break-inside: avoid; page-break-inside: avoid; }
.totals td { border: 0; padding: 5px 0; }
.totals tr.grand td { border-top: 2px solid #111; font-weight: 700; font-size: 15px; padding-top: 8px; }
.notes { margin-top: 22px; font-size: 13px; break-inside: avoid; }
`;

/** The document as a standalone page; every text of the user escaped. */
export function docHtml(doc: DocForm): string {
  const totals = totalsOf(doc);
  const shown = shownTotals(totals);
  const typeName = TYPE_NAME[doc.type];
  const rows =
    doc.items.length === 0
      ? html`<tr><td colspan="5">No line items yet</td></tr>`
      : doc.items.map(
          (item, i) => html`<tr><td class="center">${i + 1}</td><td>${item.desc || "—"}</td>
<td class="num">${item.qty.toLocaleString("en-US")}</td><td class="num">${formatCents(priceCents(item.price))}</td>
<td class="num">${formatCents(lineCents(item))}</td></tr>`,
        );
  const body = html`<h1>${typeName.toUpperCase()}</h1>
<p class="meta">No.: <b>${doc.code}</b> · Date: ${doc.date}</p>
<div class="customer"><p class="small-head">Customer</p><div class="name">${doc.customer || "—"}</div>
${doc.customerInfo !== "" && html`<div class="info">${withLineBreaks(doc.customerInfo)}</div>`}</div>
<table>
<thead><tr><th class="center">#</th><th>Description</th><th class="num">Qty</th><th class="num">Unit price</th><th class="num">Amount</th></tr></thead>
<tbody>${rows}</tbody>
</table>
<table class="totals">
<tr><td>Subtotal</td><td class="num">${shown.subtotal}</td></tr>
<tr><td>VAT added (${doc.vatRate}%)</td><td class="num">${shown.vat}</td></tr>
<tr class="grand"><td>Total</td><td class="num">${shown.total}</td></tr>
</table>
${doc.note !== "" && html`<p class="notes"><b>Notes:</b><br>${withLineBreaks(doc.note)}</p>`}
<p class="foot">Generated by Korvane · Accounting</p>`;
  return htmlDocument({ title: `${typeName} ${doc.code}`, lang: "en", styles: DOC_STYLES, body });
}

const oneLine = (value: string) => value.replace(/\r\n|\r|\n/g, " ");

/** The document as CSV: LF rows, byte-order mark, exact plain numbers (the VAT may carry decimals). */
export function docCsv(doc: DocForm): string {
  const totals = totalsOf(doc);
  const rows: (string | number)[][] = [[TYPE_NAME[doc.type], doc.code], ["Date", doc.date], ["Customer", doc.customer]];
  if (doc.customerInfo !== "") rows.push(["Details", oneLine(doc.customerInfo)]);
  rows.push([], ["#", "Description", "Quantity", "Unit price", "Amount"]);
  doc.items.forEach((item, i) => rows.push([i + 1, item.desc, item.qty, plainDecimal(priceCents(item.price), 2), plainDecimal(lineCents(item), 2)]));
  rows.push(
    [],
    ["Subtotal", plainDecimal(totals.subtotalCents, 2)],
    [`VAT added (${doc.vatRate}%)`, plainDecimal(totals.vatUnits, 4)],
    ["Total", plainDecimal(totals.totalUnits, 4)],
  );
  if (doc.note !== "") rows.push(["Notes", oneLine(doc.note)]);
  return toCsv(rows, { lineBreak: "\n" });
}

/** "invoice-inv-260828-01.html": the type, the code as a slug, the extension. */
export function docFileName(doc: Pick<DocForm, "type" | "code">, ext: "html" | "csv"): string {
  return `${doc.type}-${slugify(doc.code)}.${ext}`;
}
