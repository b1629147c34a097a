// The low-balance line and the warning's text.

import { getSetting } from "../data/settings";

export const DEFAULT_LOW_BALANCE_LINE = 50_000;

const grouping = new Intl.NumberFormat("en-US");

/** The auto top-up preference's threshold; anything unreadable gives the default line. */
export async function lowBalanceLine(): Promise<number> {
  try {
    const preference = await getSetting<unknown>("buytoken.autoTopup", {
      on: false,
      threshold: DEFAULT_LOW_BALANCE_LINE,
      pack: "500.000 tokens",
    });
    const threshold =
      typeof preference === "object" && preference !== null && "threshold" in preference
        ? preference.threshold
        : undefined;
    return typeof threshold === "number" && Number.isFinite(threshold) ? threshold : DEFAULT_LOW_BALANCE_LINE;
  } catch {
    return DEFAULT_LOW_BALANCE_LINE;
  }
}

export function lowBalanceText(balance: number): string {
  return `You have ${grouping.format(balance)} tokens left. Top up to keep using AI.`;
}
