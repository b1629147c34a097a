// The low-balance line and the warning's text.

import { getSetting } from "../data/settings";

/** The setting where the user picks the line in Settings: "1000", "2000" or "5000". */
export const LOW_BALANCE_SETTING = "token.lowBalanceThreshold";

export const LOW_BALANCE_CHOICES: readonly number[] = [1_000, 2_000, 5_000];

export const DEFAULT_LOW_BALANCE_LINE = 2_000;

const grouping = new Intl.NumberFormat("en-US");

/**
 * The line the user chose in Settings. Anything else stored there (or a failed read) gives the
 * default line; the auto top-up preference plays no part.
 */
export async function lowBalanceLine(): Promise<number> {
  try {
    const chosen = await getSetting<unknown>(LOW_BALANCE_SETTING, String(DEFAULT_LOW_BALANCE_LINE));
    const line = typeof chosen === "string" && chosen.trim() !== "" ? Number(chosen) : typeof chosen === "number" ? chosen : Number.NaN;
    return LOW_BALANCE_CHOICES.includes(line) ? line : DEFAULT_LOW_BALANCE_LINE;
  } catch {
    return DEFAULT_LOW_BALANCE_LINE;
  }
}

export function lowBalanceText(balance: number): string {
  return `You have ${grouping.format(balance)} tokens left. Top up to keep using AI.`;
}
