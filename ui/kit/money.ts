// Whole đồng: what a money field reads from typed or pasted text, and how it shows an amount.

/** Amounts are whole đồng up to the largest integer a number holds exactly. */
export const MAX_MONEY = Number.MAX_SAFE_INTEGER;

export type MoneyReading =
  /** `value` is null for a field with no digits in it. */
  | { ok: true; value: number | null }
  /** More than `MAX_MONEY` đồng: the field keeps what it had. */
  | { ok: false };

// "1,250,000.50" or "1.250.000,5": a last group of one or two digits after a separator of the
// other kind than the grouping before it is a fraction of a đồng, which does not exist, and is dropped.
const FRACTION = /^(.*\d)([.,])\d{1,2}\s*(?:₫|đ|vnd|vnđ)?\s*$/i;

function withoutFraction(text: string): string {
  const match = FRACTION.exec(text);
  if (match === null) return text;
  const [, whole, mark] = match as unknown as [string, string, string];
  const other = mark === "," ? "." : ",";
  return whole.includes(other) && !whole.includes(mark) ? whole : text;
}

/**
 * Reads an amount from what was typed or pasted: only the digits count ("1.250.000 ₫",
 * "1,250,000" and "1250000" all read 1250000), leading zeros drop, and no digit at all is null.
 */
export function readMoney(text: string): MoneyReading {
  const digits = withoutFraction(text).replace(/\D/g, "").replace(/^0+(?=\d)/, "");
  if (digits === "") return { ok: true, value: null };
  if (digits.length > String(MAX_MONEY).length) return { ok: false };
  const value = Number(digits);
  return value > MAX_MONEY ? { ok: false } : { ok: true, value };
}

/** An amount with digits grouped by thousands, as amounts show everywhere: 1250000 → "1,250,000". */
export function groupMoney(value: number | null): string {
  if (value === null || !Number.isFinite(value)) return "";
  return Math.max(0, Math.round(value)).toLocaleString("en-US", { maximumFractionDigits: 0 });
}

/** An amount with its currency: 48200000 → "48,200,000 ₫". */
export function formatMoney(value: number): string {
  return `${groupMoney(value)} ₫`;
}

/** Where the caret goes in `shown` so that `digitsBefore` digits stand before it. */
export function caretAfterDigits(shown: string, digitsBefore: number): number {
  if (digitsBefore <= 0) return 0;
  let seen = 0;
  for (let index = 0; index < shown.length; index++) {
    if (/\d/.test(shown[index] as string)) seen++;
    if (seen === digitsBefore) return index + 1;
  }
  return shown.length;
}
