// The fixed offer the view shows: token packs, monthly plans, and the sample usage and purchases
// that stand in until the service reports real ones. Amounts are whole tokens and whole S$.

import type { BuyTextKey } from "../dictionary";

export interface TokenPack {
  tokens: number;
  price: number;
  /** The English badge; translated through `badgeKey` when there is one. */
  badge?: { text: string; key?: BuyTextKey };
  /** A saving shown as its own line under the price rather than as a badge. */
  save?: { text: string; key: BuyTextKey };
  highlighted: boolean;
}

export const PACKS: readonly TokenPack[] = [
  { tokens: 100_000, price: 3, highlighted: false },
  { tokens: 500_000, price: 12, badge: { text: "Popular", key: "buytoken.badge.popular" }, highlighted: true },
  { tokens: 2_000_000, price: 42, save: { text: "Save 29%", key: "buytoken.save.29" }, highlighted: false },
  { tokens: 10_000_000, price: 180, badge: { text: "Best value", key: "buytoken.badge.bestValue" }, highlighted: false },
];

export type PlanId = "free" | "lite" | "standard" | "pro";

export interface Plan {
  id: PlanId;
  price: number;
  tokensPerMonth: number;
  dailyCap: number;
  /** Per cent saved against buying the same tokens as packs; none for the free plan. */
  savingPercent: number | null;
  bestValue: boolean;
}

export const PLANS: readonly Plan[] = [
  { id: "free", price: 0, tokensPerMonth: 600_000, dailyCap: 20_000, savingPercent: null, bestValue: false },
  { id: "lite", price: 6, tokensPerMonth: 1_000_000, dailyCap: 100_000, savingPercent: 67, bestValue: false },
  { id: "standard", price: 21, tokensPerMonth: 5_000_000, dailyCap: 300_000, savingPercent: 77, bestValue: true },
  { id: "pro", price: 89, tokensPerMonth: 20_000_000, dailyCap: 1_000_000, savingPercent: 75, bestValue: false },
];

export type PaymentMethodId = "card" | "wallet" | "paynow" | "grabpay";

/** Brand names, the same in every language. */
export const PAYMENT_METHODS: readonly { id: PaymentMethodId; label: string }[] = [
  { id: "card", label: "Visa / Mastercard" },
  { id: "wallet", label: "Apple Pay / Google Pay" },
  { id: "paynow", label: "PayNow" },
  { id: "grabpay", label: "GrabPay" },
];

/** The packs the auto top-up preference may name, as stored. */
export const TOP_UP_PACKS = ["100.000 tokens", "500.000 tokens", "2.000.000 tokens"] as const;
export type TopUpPack = (typeof TOP_UP_PACKS)[number];

export interface SampleTransaction {
  date: string;
  packKey: BuyTextKey;
  tokens: number;
  amount: number;
  status: "paid" | "refund";
}

export const SAMPLE_TRANSACTIONS: readonly SampleTransaction[] = [
  { date: "26/08/2026", packKey: "buytoken.tx.pack500", tokens: 500_000, amount: 12, status: "paid" },
  { date: "12/08/2026", packKey: "buytoken.tx.pack2m", tokens: 2_000_000, amount: 42, status: "paid" },
  { date: "03/08/2026", packKey: "buytoken.tx.pack100", tokens: 100_000, amount: 3, status: "refund" },
  { date: "21/07/2026", packKey: "buytoken.tx.pack500", tokens: 500_000, amount: 12, status: "paid" },
];

export interface UsageBar {
  dayKey: BuyTextKey;
  /** Height as a share of the chart, in per cent. */
  height: number;
  /** "21/08", or null for today. */
  date: string | null;
  tokens: number;
}

export const SAMPLE_USAGE = {
  last7: 318_500,
  averagePerDay: 45_500,
  daysLeft: 271,
  bars: [
    { dayKey: "buytoken.day.wed", height: 52, date: "21/08", tokens: 38_200 },
    { dayKey: "buytoken.day.thu", height: 74, date: "22/08", tokens: 54_100 },
    { dayKey: "buytoken.day.fri", height: 40, date: "23/08", tokens: 29_400 },
    { dayKey: "buytoken.day.sat", height: 28, date: "24/08", tokens: 20_900 },
    { dayKey: "buytoken.day.sun", height: 62, date: "25/08", tokens: 45_700 },
    { dayKey: "buytoken.day.mon", height: 88, date: "26/08", tokens: 64_500 },
    { dayKey: "buytoken.day.today", height: 48, date: null, tokens: 35_700 },
  ] satisfies readonly UsageBar[],
} as const;
