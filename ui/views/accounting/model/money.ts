// Money of the ledger and of invoices, exact end to end.
//
// Ledger amounts are whole đồng held as numbers no larger than Number.MAX_SAFE_INTEGER; their
// sums are BigInt, so that many large amounts still add up to the đồng. Contained VAT is a
// fraction of a đồng: it is kept exactly, counted in 1/41,580 đồng (41,580 is the smallest
// number 110, 108 and 105 all divide), and rounded once, when it is shown.
//
// Invoice prices are typed as whole đồng; documents saved before that may hold up to two
// decimals. Prices are counted in hundredths of a đồng (BigInt), a line amount is a whole
// quantity times that, and VAT on top (a whole percent of the subtotal) in ten-thousandths.
// Nothing passes through a binary fraction, so 0.1 + 0.2 is 0.3.

import { readMoney } from "../../../kit/money";

/** Whole đồng a ledger amount may hold. */
export const MAX_AMOUNT = Number.MAX_SAFE_INTEGER;

/** Contained-VAT amounts are counted in 1/VAT_UNITS of a đồng. */
export const VAT_UNITS = 41580n;

const grouping = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });
const oneDecimal = new Intl.NumberFormat("en-US", { maximumFractionDigits: 1 });

/** `units` ÷ `per`, rounded to the nearest whole number, halves away from zero. */
export function roundDiv(units: bigint, per: bigint): bigint {
  const negative = units < 0n !== per < 0n;
  const a = units < 0n ? -units : units;
  const b = per < 0n ? -per : per;
  const q = (a * 2n + b) / (b * 2n);
  return negative ? -q : q;
}

/** 48200000 → "48,200,000 ₫"; fractions are rounded to the đồng first. */
export function formatDong(value: number | bigint): string {
  const whole = typeof value === "bigint" ? value : BigInt(Math.round(value));
  return `${grouping.format(whole)} ₫`;
}

/** A whole amount without the currency sign: 48200000 → "48,200,000". */
export function groupWhole(value: number | bigint): string {
  return grouping.format(typeof value === "bigint" ? value : BigInt(Math.round(value)));
}

/** "+48,200,000 ₫" for income, "−12,980,000 ₫" (minus sign U+2212) for expenses. */
export function signedDong(value: number | bigint, income: boolean): string {
  const whole = typeof value === "bigint" ? value : BigInt(Math.round(value));
  return `${income ? "+" : "\u2212"}${formatDong(whole < 0n ? -whole : whole)}`;
}

/** Millions with at most one decimal: 48200000 → "48.2M". */
export function millions(value: number | bigint): string {
  return `${oneDecimal.format(Number(value) / 1_000_000)}M`;
}

/** A percentage with at most one decimal, without the sign: 12.345 → "12.3". */
export function percentText(value: number): string {
  return oneDecimal.format(Number.isFinite(value) ? value : 0);
}

/** profit ÷ revenue × 100, or 0 without revenue. */
export function marginOf(profit: bigint, revenue: bigint): number {
  if (revenue === 0n) return 0;
  // Four decimals of the ratio are exact in BigInt; the rest of the way a number is enough.
  return Number((profit * 1_000_000n) / revenue) / 10_000;
}

/** What the ledger's amount field reads: only digits count; an empty field is 0. */
export type AmountReading = { ok: true; value: number } | { ok: false };

/** Reads a typed amount: "1.500.000", "1,500,000" and "1500000 ₫" all read 1500000. */
export function readAmount(text: string): AmountReading {
  const digits = text.replace(/\D/g, "").replace(/^0+(?=\d)/, "");
  if (digits === "") return { ok: true, value: 0 };
  if (digits.length > String(MAX_AMOUNT).length || BigInt(digits) > BigInt(MAX_AMOUNT)) return { ok: false };
  return { ok: true, value: Number(digits) };
}

/** Contained-VAT factor of a rate in 1/VAT_UNITS đồng per đồng of gross amount. */
export function containedFactor(rate: number): bigint {
  if (rate <= 0) return 0n;
  const whole = BigInt(Math.round(rate));
  return (VAT_UNITS * whole) / (100n + whole);
}

/** Contained VAT of one gross amount, in 1/VAT_UNITS đồng (exact for rates 10, 8 and 5). */
export function containedVatUnits(amount: number, rate: number): bigint {
  return BigInt(amount) * containedFactor(rate);
}

/** Contained-VAT units as whole đồng, rounded once. */
export function vatToDong(units: bigint): bigint {
  return roundDiv(units, VAT_UNITS);
}

// ---------- prices of invoices and quotes ----------

/** Hundredths of a đồng per đồng. */
export const CENTS = 100n;
/**
 * The largest whole unit price. Below 10^13 every price with two decimals is its own number, so
 * a stored price reads back to the same hundredths.
 */
export const MAX_PRICE = 9_999_999_999_999;
/** The largest quantity of a line. */
export const MAX_QTY = 1_000_000_000;

/** Hundredths of a đồng of a stored price (a number with at most two decimals; more are rounded). */
export function priceCents(price: number): bigint {
  if (!Number.isFinite(price) || price <= 0) return 0n;
  const text = String(price);
  if (/e/i.test(text)) return BigInt(Math.round(price)) * CENTS;
  const [whole = "0", fraction = ""] = text.split(".");
  const kept = (fraction + "00").slice(0, 2);
  let cents = BigInt(whole) * CENTS + BigInt(kept);
  if ((fraction[2] ?? "0") >= "5") cents += 1n;
  return cents;
}

/** A price as the number stored in a record: cents 1234567 → 12345.67. */
export function centsToPrice(cents: bigint): number {
  return Number(cents) / 100;
}

export type PriceReading = { ok: true; value: number } | { ok: false };

/**
 * Reads a typed unit price as whole đồng, the way the ledger's amount field reads money: its
 * digits ("1.250.000", "1,250,000" and "1250000 ₫" all read 1250000; "12,5" reads 125), a pasted
 * fraction after grouping of the other kind dropped ("1.250.000,50" reads 1250000). Empty is 0.
 */
export function readPrice(text: string): PriceReading {
  const reading = readMoney(text);
  if (!reading.ok) return { ok: false };
  const value = reading.value ?? 0;
  return value > MAX_PRICE ? { ok: false } : { ok: true, value };
}

/** Reads a typed quantity: its digits, a whole number; empty is 0. */
export function readQty(text: string): { ok: true; value: number } | { ok: false } {
  const digits = text.replace(/\D/g, "").replace(/^0+(?=\d)/, "");
  if (digits === "") return { ok: true, value: 0 };
  const value = Number(digits);
  return digits.length > 10 || value > MAX_QTY ? { ok: false } : { ok: true, value };
}

/**
 * An exact decimal as plain text without grouping, trailing zeros dropped: units 499500 at scale
 * 4 → "49.95". For CSV cells, which spreadsheets read as numbers.
 */
export function plainDecimal(units: bigint, scale: number): string {
  const negative = units < 0n;
  const digits = (negative ? -units : units).toString().padStart(scale + 1, "0");
  const whole = digits.slice(0, digits.length - scale);
  const fraction = digits.slice(digits.length - scale).replace(/0+$/, "");
  return `${negative ? "-" : ""}${whole}${fraction === "" ? "" : `.${fraction}`}`;
}

/** A price for a field: grouped, with its two decimals only when it has a fraction; 0 is "". */
export function priceText(cents: bigint): string {
  if (cents === 0n) return "";
  const whole = cents / CENTS;
  const fraction = cents % CENTS;
  return fraction === 0n ? grouping.format(whole) : `${grouping.format(whole)}.${fraction.toString().padStart(2, "0")}`;
}

/** An exact decimal at `scale` as money: rounded once to the đồng, "49.95" → "50 ₫". */
export function formatScaled(units: bigint, scale: number): string {
  return formatDong(roundDiv(units, 10n ** BigInt(scale)));
}

/** Hundredths of a đồng as money, exact: 1234567 → "12,345.67 ₫", 1200 → "12 ₫". */
export function formatCents(cents: bigint): string {
  const negative = cents < 0n;
  const text = priceText(negative ? -cents : cents) || "0";
  return `${negative ? "-" : ""}${text} ₫`;
}
