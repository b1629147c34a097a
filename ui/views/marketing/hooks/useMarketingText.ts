import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { MarketingTextKey } from "../dictionary";
import { marketingDictionary } from "../dictionary";

export type MarketingText = ViewText<MarketingTextKey>;

/** The studio's texts in the current language. */
export const useMarketingText: () => MarketingText = makeViewText(marketingDictionary);
