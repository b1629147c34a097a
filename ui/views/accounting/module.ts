import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { AccountingView } from "./AccountingView";
import { accountingDictionary } from "./dictionary";

export const accountingModule: ModuleDescriptor = {
  id: "accounting",
  label: "Accounting",
  group: "dock",
  icon: "ledger",
  component: AccountingView,
  dictionary: accountingDictionary,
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
