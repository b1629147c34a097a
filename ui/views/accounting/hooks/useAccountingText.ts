import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { AccountingTextKey } from "../dictionary";
import { accountingDictionary } from "../dictionary";

export type AccountingText = ViewText<AccountingTextKey>;

/** The accounting texts in the current language, with {placeholders} replaced literally. */
export const useAccountingText: () => AccountingText = makeViewText(accountingDictionary);
