import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { BuyTextKey } from "../dictionary";
import { buyTokensDictionary } from "../dictionary";

export type BuyText = ViewText<BuyTextKey>;

/** The view's texts in the current language, with {name} placeholders replaced literally. */
export const useBuyText: () => BuyText = makeViewText(buyTokensDictionary);
