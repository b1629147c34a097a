import { useCallback, useState } from "react";
import { useNavTarget } from "../../shell/useNavTarget";
import { useRecords } from "../../data/useRecords";
import { useSetting } from "../../data/useSetting";
import { Tabs } from "../../kit/Tabs";
import { SampleDataBanner } from "../common/SampleDataBanner";
import { InvoicesTab } from "./components/InvoicesTab";
import { TransactionsTab } from "./components/TransactionsTab";
import { useAccountingText } from "./hooks/useAccountingText";
import { useFlash } from "./hooks/useFlash";
import { useHandOut } from "./hooks/useHandOut";
import type { DocRecord } from "./model/invoices";
import { parseDoc } from "./model/invoices";
import type { Tx, ViewPrefs } from "./model/ledger";
import { DEFAULT_PREFS, parsePrefs, parseTx, sampleTransactions } from "./model/ledger";
import { DOCS_KEY, TX_KEY } from "./model/searchSource";
import type { TabRequest } from "./model/tabRequest";
import "./accounting.css";

export const PREFS_KEY = "accounting.viewPrefs";

const NO_DOCS: readonly DocRecord[] = [];

/** The ledger with its figures and reports, and the invoices and quotes, in two tabs. */
export function AccountingView() {
  const t = useAccountingText();
  const [seed] = useState(sampleTransactions);
  const transactions = useRecords<Tx>(TX_KEY, { seed, parse: parseTx });
  const documents = useRecords<DocRecord>(DOCS_KEY, { seed: NO_DOCS, parse: parseDoc });
  const [prefs, setPrefs] = useSetting<ViewPrefs>(PREFS_KEY, DEFAULT_PREFS, { parse: parsePrefs });
  const changePrefs = useCallback((change: Partial<ViewPrefs>) => setPrefs((current) => ({ ...current, ...change })), [setPrefs]);
  // Opened from the search palette: the tab of the record, with its row selected, or a new entry
  // or invoice, once both lists are read.
  const [request, setRequest] = useState<TabRequest | null>(null);
  useNavTarget("accounting", (target) => {
    if (transactions.loading || documents.loading) return false;
    const id = target.recordId;
    if (target.action === "newTx" || (id !== undefined && transactions.items.some((tx) => tx.id === id))) {
      changePrefs({ tab: "tx" });
      setRequest(target.action === "newTx" ? { tab: "tx", kind: "new" } : { tab: "tx", kind: "reveal", id: id as string });
    } else if (target.action === "newInvoice" || (id !== undefined && documents.items.some((doc) => doc.id === id))) {
      changePrefs({ tab: "inv" });
      setRequest(target.action === "newInvoice" ? { tab: "inv", kind: "new" } : { tab: "inv", kind: "reveal", id: id as string });
    }
  });
  const takeRequest = useCallback(() => setRequest(null), []);
  const flash = useFlash();
  const handOut = useHandOut(flash, t);

  return (
    <div className="accounting-view" data-view="accounting">
      <header className="accounting-head">
        <h1 className="accounting-head__title">{t("accounting.title")}</h1>
        <p className="accounting-head__subtitle">{t("accounting.subtitle")}</p>
      </header>
      <Tabs
        label={t("accounting.tabs.label")}
        panelId="accounting-panel"
        value={prefs.tab}
        onChange={(tab) => changePrefs({ tab })}
        tabs={[
          { id: "tx", label: t("accounting.tab.transactions") },
          { id: "inv", label: t("accounting.tab.invoices"), count: documents.items.length },
        ]}
      />
      <SampleDataBanner records={transactions.items} onClear={transactions.clearSample} />
      {flash.message !== null && (
        <p className="accounting-flash" role="status" data-testid="accounting-flash">
          {flash.message}
        </p>
      )}
      <div id="accounting-panel" role="tabpanel" className="accounting-panel">
        {prefs.tab === "tx" ? (
          <TransactionsTab records={transactions} prefs={prefs} changePrefs={changePrefs} handOut={handOut} t={t} request={request?.tab === "tx" ? request : null} onRequestTaken={takeRequest} />
        ) : (
          <InvoicesTab records={documents} handOut={handOut} t={t} request={request?.tab === "inv" ? request : null} onRequestTaken={takeRequest} />
        )}
      </div>
    </div>
  );
}
