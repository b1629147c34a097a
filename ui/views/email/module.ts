import type { ModuleDescriptor } from "../../shell/moduleTypes";

// Until the view is built, the shell shows its icon and name.
export const emailModule: ModuleDescriptor = {
  id: "email",
  label: "Email",
  group: "dock",
  icon: "mail",
  catalog: {
    nameKey: "apps.email.name",
    descKey: "apps.email.desc",
    category: "nangsuat",
    tile: "#f0916a",
    estTokens: 180,
    unitKey: "apps.tok.email",
    searchWords: "email read summarize draft reply",
  },
};
