import type { ModuleDescriptor } from "../../shell/moduleTypes";

// Until the view is built, the shell shows its icon and name.
export const accountingModule: ModuleDescriptor = {
  id: "accounting",
  label: "Accounting",
  group: "dock",
  icon: "ledger",
  catalog: {
    nameKey: "apps.accounting.name",
    descKey: "apps.accounting.desc",
    category: "kinhdoanh",
    tile: "#6ea8fe",
    estTokens: 240,
    unitKey: "apps.tok.invoice",
    searchWords: "accounting invoice expense summarize",
  },
};
