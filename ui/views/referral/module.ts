import type { ModuleDescriptor } from "../../shell/moduleTypes";

// Until the view is built, the shell shows its icon and name.
export const referralModule: ModuleDescriptor = { id: "referral", label: "Refer & earn", group: "foot", icon: "gift" };
