// Names the view shows for stored values, in the interface language.

import type { AccountingText } from "../hooks/useAccountingText";
import { CATEGORIES } from "./ledger";

const MONTH_KEYS = ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"] as const;

/** The twelve month abbreviations of the interface language. */
export function monthNames(t: AccountingText): string[] {
  return MONTH_KEYS.map((key) => t(`accounting.month.${key}`));
}

/** A stored category's label; a category outside the list shows as it was stored. */
export function categoryLabel(t: AccountingText, stored: string): string {
  const known = CATEGORIES.find((category) => category.name === stored);
  return known === undefined ? stored : t(`accounting.cat.${known.key}`);
}

/** "VAT 10%", "VAT 8%", "VAT 5%" or "Tax-exempt". */
export function rateLabel(t: AccountingText, rate: number): string {
  return rate === 0 ? t("accounting.tax.exempt") : `VAT ${rate}%`;
}
