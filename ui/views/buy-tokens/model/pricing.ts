// Prices, promo codes and the full-stop grouping this view uses for tokens and money.

/** 100000 → "100.000": whole numbers grouped in threes with full stops. */
export function groupDots(value: number): string {
  const whole = Math.round(value);
  const digits = String(Math.abs(whole)).replace(/\B(?=(\d{3})+(?!\d))/g, ".");
  return whole < 0 ? `-${digits}` : digits;
}

/** What a million tokens cost at this pack's price, rounded to whole S$. */
export function pricePerMillion(price: number, tokens: number): number {
  return Math.round((price / tokens) * 1_000_000);
}

/** The codes the app accepts on its own, with their per cent off. */
export const PROMO_CODES: Readonly<Record<string, number>> = { TAKE10: 10, FRESHIE: 15, HOLIDAY20: 20 };

export type PromoResult =
  | { kind: "none" }
  | { kind: "applied"; code: string; percent: number }
  | { kind: "invalid" };

/** The promo field's text checked: blank clears, a known code applies, anything else is refused. */
export function checkPromo(text: string): PromoResult {
  const code = text.trim().toUpperCase();
  if (code === "") return { kind: "none" };
  const percent = PROMO_CODES[code];
  return percent === undefined ? { kind: "invalid" } : { kind: "applied", code, percent };
}

export interface OrderTotal {
  discount: number;
  total: number;
}

/** The discount is rounded to a whole S$; the total is what is left of the base price. */
export function orderTotal(base: number, promo: PromoResult): OrderTotal {
  const discount = promo.kind === "applied" ? Math.round((base * promo.percent) / 100) : 0;
  return { discount, total: base - discount };
}
