// The ledger: income and expense entries in whole đồng with VAT contained in each amount, and
// everything the Transactions tab draws from them.

import { newId } from "../../../data/ids";
import { INVALID_MONTH, monthKeyOf } from "./dates";
import { MAX_AMOUNT, containedFactor, marginOf, vatToDong } from "./money";

export type TxKind = "in" | "out";
export type TxStatus = "ok" | "wait";

export interface Tx {
  id: string;
  date: string;
  party: string;
  kind: TxKind;
  amount: number;
  category: string;
  taxRate: number;
  status: TxStatus;
  note?: string;
  hl?: boolean;
  sample?: boolean;
}

/** Stored names in the order of the choice list, with their dictionary keys. */
export const CATEGORIES = [
  { name: "Sales revenue", key: "salesRevenue" },
  { name: "Raw materials", key: "rawMaterials" },
  { name: "Payroll & staff", key: "payrollStaff" },
  { name: "Utilities", key: "utilities" },
  { name: "Office expenses", key: "officeExpenses" },
  { name: "Shipping", key: "shipping" },
] as const;

export type CategoryKey = (typeof CATEGORIES)[number]["key"];

export const DEFAULT_CATEGORY = "Sales revenue";

/** VAT rates of the choice list, the default first. */
export const TAX_RATES = [10, 8, 5, 0] as const;
export type TaxRate = (typeof TAX_RATES)[number];

export function isTaxRate(value: unknown): value is TaxRate {
  return typeof value === "number" && (TAX_RATES as readonly number[]).includes(value);
}

const UNTITLED = "(untitled)";

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** A stored entry as the view trusts it; repaired where a field is missing or out of range. */
export function parseTx(stored: Record<string, unknown>): Tx | null {
  if (typeof stored.id !== "string") return null;
  const amount = typeof stored.amount === "number" && Number.isFinite(stored.amount) ? Math.round(stored.amount) : 0;
  const tx: Tx = {
    id: stored.id,
    date: text(stored.date).trim(),
    party: text(stored.party) || UNTITLED,
    kind: stored.kind === "out" ? "out" : "in",
    amount: Math.min(MAX_AMOUNT, Math.max(0, amount)),
    category: text(stored.category) || DEFAULT_CATEGORY,
    taxRate: isTaxRate(stored.taxRate) ? stored.taxRate : 10,
    status: stored.status === "wait" ? "wait" : "ok",
  };
  const note = text(stored.note).trim();
  if (note !== "") tx.note = note;
  if (stored.hl === true) tx.hl = true;
  if (stored.sample === true) tx.sample = true;
  return tx;
}

type SampleRow = [date: string, party: string, kind: TxKind, amount: number, category: string, rate: TaxRate, status: TxStatus, extra?: { hl?: true; note?: string }];

const SAMPLE_ROWS: readonly SampleRow[] = [
  ["24/08/2026", "Minh Long Co., Ltd", "in", 48_200_000, "Sales revenue", 10, "ok"],
  ["23/08/2026", "Tan A Packaging Supplier", "out", 12_980_000, "Raw materials", 10, "wait", { hl: true, note: "Inv #A-0241" }],
  ["12/07/2026", "EVN HCMC Electricity", "out", 3_640_000, "Utilities", 10, "ok"],
  ["22/07/2026", "Grab for Business", "out", 1_245_000, "Shipping", 10, "ok"],
  ["21/06/2026", "An Phu Grocery Store", "in", 26_750_000, "Sales revenue", 10, "ok"],
  ["20/06/2026", "Dong Duong Materials Supplier", "out", 8_410_000, "Raw materials", 10, "wait", { hl: true }],
  ["19/05/2026", "VNPT — internet fee", "out", 890_000, "Utilities", 10, "ok"],
  ["18/05/2026", "Sen Vang Restaurant", "in", 15_400_000, "Sales revenue", 8, "ok"],
  ["17/04/2026", "Hong Ha Office Supplies", "out", 2_130_000, "Office expenses", 10, "wait", { hl: true }],
  ["16/04/2026", "August payroll", "out", 64_500_000, "Payroll & staff", 0, "ok"],
  ["15/03/2026", "Saigon Food JSC", "in", 52_900_000, "Sales revenue", 10, "ok"],
];

/** The demo ledger a first start begins with. */
export function sampleTransactions(): Tx[] {
  return SAMPLE_ROWS.map(([date, party, kind, amount, category, taxRate, status, extra]) => ({
    id: newId("tx"),
    date,
    party,
    kind,
    amount,
    category,
    taxRate,
    status,
    ...(extra ?? {}),
    sample: true,
  }));
}

// ---------- the form ----------

export interface TxForm {
  party: string;
  date: string;
  amount: string;
  category: string;
  taxRate: number;
  note: string;
  status: TxStatus;
}

export function emptyTxForm(today: string): TxForm {
  return { party: "", date: today, amount: "", category: DEFAULT_CATEGORY, taxRate: 10, note: "", status: "ok" };
}

/** The form of an existing entry: its amount as digits. */
export function formOfTx(tx: Tx): TxForm {
  return {
    party: tx.party,
    date: tx.date,
    amount: String(tx.amount),
    category: tx.category,
    taxRate: tx.taxRate,
    note: tx.note ?? "",
    status: tx.status,
  };
}

/** The fields a saved form gives an entry (the amount already read). */
export function txFieldsOfForm(form: TxForm, kind: TxKind, amount: number): Omit<Tx, "id"> {
  const fields: Omit<Tx, "id"> = {
    date: form.date.trim(),
    party: form.party.trim() || UNTITLED,
    kind,
    amount,
    category: form.category,
    taxRate: isTaxRate(form.taxRate) ? form.taxRate : 10,
    status: form.status,
  };
  const note = form.note.trim();
  if (note !== "") fields.note = note;
  return fields;
}

// ---------- months, filters and figures ----------

export type Scope = "all" | "month";
export type TypeFilter = "all" | TxKind;

export interface ViewPrefs {
  scope: Scope;
  filter: TypeFilter;
  /** "all", a month key "YYYY-MM" or "invalid". */
  monthFilter: string;
  tab: "tx" | "inv";
}

export const DEFAULT_PREFS: ViewPrefs = { scope: "all", filter: "all", monthFilter: "all", tab: "tx" };

export function parsePrefs(stored: unknown): ViewPrefs {
  if (typeof stored !== "object" || stored === null) return DEFAULT_PREFS;
  const value = stored as Record<string, unknown>;
  return {
    scope: value.scope === "month" ? "month" : "all",
    filter: value.filter === "in" || value.filter === "out" ? value.filter : "all",
    monthFilter:
      typeof value.monthFilter === "string" && (value.monthFilter === INVALID_MONTH || /^\d{4}-\d{2}$/.test(value.monthFilter)) ? value.monthFilter : "all",
    tab: value.tab === "inv" ? "inv" : "tx",
  };
}

export interface Figures {
  revenue: bigint;
  expenses: bigint;
  profit: bigint;
  margin: number;
  incomeCount: number;
  expenseCount: number;
  pending: number;
  count: number;
}

export interface VatSummary {
  /** Whole đồng, each rounded once from the exact sum. */
  output: bigint;
  input: bigint;
  payable: bigint;
}

export interface ChartMonth {
  key: string;
  revenue: bigint;
  expenses: bigint;
  /** Bar heights in whole percent of the chart's scale. */
  revenuePct: number;
  expensesPct: number;
}

export interface Chart {
  months: ChartMonth[];
  /** Scope entries left out because their date is unreadable. */
  excluded: number;
}

export interface Counterparty {
  party: string;
  net: bigint;
  count: number;
}

export interface LedgerView {
  /** Month keys of readable dates, newest first. */
  months: string[];
  invalidCount: number;
  /** The month the filter stands on, after a filter on a month without entries went back to "all". */
  monthFilter: string;
  /** The month the "This month" scope covers, or null. */
  scopeMonth: string | null;
  /** The table's entries in stored order. */
  listed: Tx[];
  figures: Figures;
  chart: Chart;
  vat: VatSummary;
}

/** Running sums of a set of entries; VAT kept per kind and rate as gross sums. */
class Sums {
  revenue = 0n;
  expenses = 0n;
  incomeCount = 0;
  expenseCount = 0;
  pending = 0;
  count = 0;
  // Gross sums per rate index (TAX_RATES order), then multiplied once.
  private readonly vatIn = [0n, 0n, 0n, 0n];
  private readonly vatOut = [0n, 0n, 0n, 0n];

  add(tx: Tx): void {
    const amount = BigInt(tx.amount);
    const rate = TAX_RATES.indexOf(tx.taxRate as TaxRate);
    this.count++;
    if (tx.status === "wait") this.pending++;
    if (tx.kind === "in") {
      this.revenue += amount;
      this.incomeCount++;
      if (rate >= 0) this.vatOut[rate]! += amount;
    } else {
      this.expenses += amount;
      this.expenseCount++;
      if (rate >= 0) this.vatIn[rate]! += amount;
    }
  }

  figures(): Figures {
    const profit = this.revenue - this.expenses;
    return {
      revenue: this.revenue,
      expenses: this.expenses,
      profit,
      margin: marginOf(profit, this.revenue),
      incomeCount: this.incomeCount,
      expenseCount: this.expenseCount,
      pending: this.pending,
      count: this.count,
    };
  }

  vat(): VatSummary {
    return vatOfSums(this.vatOut, this.vatIn);
  }
}

function vatOfSums(outSums: readonly bigint[], inSums: readonly bigint[]): VatSummary {
  let outUnits = 0n;
  let inUnits = 0n;
  TAX_RATES.forEach((rate, i) => {
    const factor = containedFactor(rate);
    outUnits += outSums[i]! * factor;
    inUnits += inSums[i]! * factor;
  });
  const payableUnits = outUnits > inUnits ? outUnits - inUnits : 0n;
  return { output: vatToDong(outUnits), input: vatToDong(inUnits), payable: vatToDong(payableUnits) };
}

/** Output, input and payable VAT of a list of entries, each summed exactly and rounded once. */
export function vatSummary(list: readonly Tx[]): VatSummary {
  const sums = new Sums();
  for (const tx of list) sums.add(tx);
  return sums.vat();
}

/** Key figures of a list of entries. */
export function figuresOf(list: readonly Tx[]): Figures {
  const sums = new Sums();
  for (const tx of list) sums.add(tx);
  return sums.figures();
}

/** The last six months of per-month sums, scaled to the largest of them. */
export function chartOf(perMonth: ReadonlyMap<string, { revenue: bigint; expenses: bigint }>, excluded: number): Chart {
  const keys = [...perMonth.keys()].sort().slice(-6);
  let scale = 1n;
  for (const key of keys) {
    const sums = perMonth.get(key)!;
    if (sums.revenue > scale) scale = sums.revenue;
    if (sums.expenses > scale) scale = sums.expenses;
  }
  const pct = (value: bigint) => Math.round((Number(value) / Number(scale)) * 100);
  const months = keys.map((key) => {
    const { revenue, expenses } = perMonth.get(key)!;
    return { key, revenue, expenses, revenuePct: pct(revenue), expensesPct: pct(expenses) };
  });
  return { months, excluded };
}

/** Two letters of a name: "Minh Long Co., Ltd" → "ML"; "?" when no letter is left. */
export function initialsOf(name: string): string {
  const words = name
    .replace(/[^\p{L}\s]/gu, "")
    .split(/\s+/)
    .filter((word) => word !== "");
  if (words.length === 0) return "?";
  const first = Array.from(words[0]!)[0]!;
  const last = words.length >= 2 ? Array.from(words[words.length - 1]!)[0]! : "";
  return (first + last).toUpperCase();
}

/** Net (income − expenses) per exact party text, the largest absolute nets first, `limit` of them. */
export function counterparties(list: readonly Tx[], limit = 4): Counterparty[] {
  const byParty = new Map<string, Counterparty>();
  for (const tx of list) {
    let entry = byParty.get(tx.party);
    if (entry === undefined) {
      entry = { party: tx.party, net: 0n, count: 0 };
      byParty.set(tx.party, entry);
    }
    entry.net += tx.kind === "in" ? BigInt(tx.amount) : -BigInt(tx.amount);
    entry.count++;
  }
  const abs = (value: bigint) => (value < 0n ? -value : value);
  return [...byParty.values()].sort((a, b) => (abs(b.net) > abs(a.net) ? 1 : abs(b.net) < abs(a.net) ? -1 : 0)).slice(0, limit);
}

/** The text a search looks in: party, note and stored category, lower-cased. */
export function searchTextOf(tx: Tx): string {
  return `${tx.party} ${tx.note ?? ""} ${tx.category}`.toLowerCase();
}

// Entries are replaced, never changed in place, so what is read from one entry is kept with it:
// a filter change does not read 50,000 dates again.
const derived = new WeakMap<Tx, { month: string; search?: string }>();

function monthOfEntry(tx: Tx): string {
  let known = derived.get(tx);
  if (known === undefined) {
    known = { month: monthKeyOf(tx.date) };
    derived.set(tx, known);
  }
  return known.month;
}

function searchOfEntry(tx: Tx): string {
  const known = derived.get(tx) ?? { month: monthOfEntry(tx) };
  known.search ??= searchTextOf(tx);
  derived.set(tx, known);
  return known.search;
}

/**
 * What the Transactions tab shows for its filters, in one pass over the entries: month list,
 * table list, scope figures, chart and VAT. The counterparties cover all entries whatever the
 * filters, so they are `counterparties(all)`, worked out only when the entries change.
 */
export function ledgerView(all: readonly Tx[], prefs: ViewPrefs, search: string): LedgerView {
  const needle = search.trim().toLowerCase();
  const keys = new Array<string>(all.length);
  const monthSet = new Set<string>();
  let invalidCount = 0;
  for (let i = 0; i < all.length; i++) {
    const key = monthOfEntry(all[i]!);
    keys[i] = key;
    if (key === INVALID_MONTH) invalidCount++;
    else monthSet.add(key);
  }
  const months = [...monthSet].sort().reverse();
  // A filter on a month that no entry has any more (its last entry deleted or re-dated, or
  // unreadable dates all fixed) goes back to all months, as the choice list no longer offers it.
  const offered = prefs.monthFilter === INVALID_MONTH ? invalidCount > 0 : monthSet.has(prefs.monthFilter);
  const monthFilter = prefs.monthFilter === "all" || offered ? prefs.monthFilter : "all";
  const scopeMonth = monthFilter === "all" ? (months[0] ?? null) : monthFilter;
  const scoped = prefs.scope === "month" && scopeMonth !== null;

  const listed: Tx[] = [];
  const sums = new Sums();
  const perMonth = new Map<string, { revenue: bigint; expenses: bigint }>();
  let excluded = 0;
  for (let i = 0; i < all.length; i++) {
    const tx = all[i]!;
    const key = keys[i]!;
    if (!scoped || key === scopeMonth) {
      sums.add(tx);
      if (key === INVALID_MONTH) excluded++;
      else {
        let month = perMonth.get(key);
        if (month === undefined) {
          month = { revenue: 0n, expenses: 0n };
          perMonth.set(key, month);
        }
        if (tx.kind === "in") month.revenue += BigInt(tx.amount);
        else month.expenses += BigInt(tx.amount);
      }
    }
    if (monthFilter !== "all" && key !== monthFilter) continue;
    if (prefs.filter !== "all" && tx.kind !== prefs.filter) continue;
    if (needle !== "" && !searchOfEntry(tx).includes(needle)) continue;
    listed.push(tx);
  }
  return {
    months,
    invalidCount,
    monthFilter,
    scopeMonth,
    listed,
    figures: sums.figures(),
    chart: chartOf(perMonth, excluded),
    vat: sums.vat(),
  };
}

/** Does the chart need the year on its labels: its months span more than one calendar year. */
export function chartSpansYears(months: readonly ChartMonth[]): boolean {
  return months.length > 0 && months[0]!.key.slice(0, 4) !== months[months.length - 1]!.key.slice(0, 4);
}

