import type { Setting } from "../../../data/useSetting";
import { useSetting } from "../../../data/useSetting";
import type { AutoTopupPreference } from "../model/autoTopup";
import { AUTO_TOPUP_SETTING, DEFAULT_AUTO_TOPUP, parseAutoTopup } from "../model/autoTopup";

const options = { parse: parseAutoTopup };

/** The auto top-up preference, read when the view opens and written back whole on every change. */
export function useAutoTopup(): Setting<AutoTopupPreference> {
  return useSetting<AutoTopupPreference>(AUTO_TOPUP_SETTING, DEFAULT_AUTO_TOPUP, options);
}
