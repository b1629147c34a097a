import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { referralDictionary } from "./dictionary";

export const referralModule: ModuleDescriptor = {
  id: "referral",
  label: "Refer & earn",
  group: "foot",
  icon: "gift",
  component: lazyView(() => import("./ReferralView").then((view) => view.ReferralView)),
  dictionary: referralDictionary,
};
