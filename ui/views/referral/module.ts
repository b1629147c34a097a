import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { referralDictionary } from "./dictionary";
import { ReferralView } from "./ReferralView";

export const referralModule: ModuleDescriptor = {
  id: "referral",
  label: "Refer & earn",
  group: "foot",
  icon: "gift",
  component: ReferralView,
  dictionary: referralDictionary,
};
