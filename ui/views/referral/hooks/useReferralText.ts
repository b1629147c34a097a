import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { ReferralTextKey } from "../dictionary";
import { referralDictionary } from "../dictionary";

export type ReferralText = ViewText<ReferralTextKey>;

/** The view's texts in the current language, with {name} placeholders replaced literally. */
export const useReferralText: () => ReferralText = makeViewText(referralDictionary);
