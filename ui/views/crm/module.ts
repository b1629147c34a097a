import type { ModuleDescriptor } from "../../shell/moduleTypes";

// Until the view is built, the shell shows its icon and name.
export const crmModule: ModuleDescriptor = {
  id: "crm",
  label: "CRM — Customers",
  group: "dock",
  icon: "people",
  catalog: {
    nameKey: "apps.crm.name",
    descKey: "apps.crm.desc",
    category: "kinhdoanh",
    tile: "#c084fc",
    estTokens: 150,
    unitKey: "apps.tok.contact",
    searchWords: "crm customers manage interactions follow-up",
  },
};
