import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { accountingDictionary } from "./dictionary";
import { documentSearch, transactionSearch } from "./model/searchSource";

export const accountingModule: ModuleDescriptor = {
  id: "accounting",
  label: "Accounting",
  group: "dock",
  icon: "ledger",
  component: lazyView(() => import("./AccountingView").then((view) => view.AccountingView)),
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
  search: [transactionSearch, documentSearch],
  commands: [
    { id: "accounting.newTx", labelKey: "accounting.command.newTx", label: "New transaction", action: "newTx", icon: "plus", words: "new transaction entry income expense ledger" },
    { id: "accounting.newInvoice", labelKey: "accounting.command.newInvoice", label: "New invoice", action: "newInvoice", icon: "plus", words: "new invoice quote bill" },
  ],
};
