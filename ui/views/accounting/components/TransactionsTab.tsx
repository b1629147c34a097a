import { useEffect, useMemo, useState } from "react";
import type { Records } from "../../../data/useRecords";
import { useDraft } from "../../../data/useDraft";
import { Button } from "../../../kit/Button";
import type { DataColumn } from "../../../kit/DataTable";
import { DataTable } from "../../../kit/DataTable";
import { Icon } from "../../../kit/Icon";
import { SearchInput } from "../../../kit/SearchInput";
import { useConfirm } from "../../../kit/useConfirm";
import { newId } from "../../../data/ids";
import type { Tx, ViewPrefs } from "../model/ledger";
import { counterparties, ledgerView } from "../model/ledger";
import { INVALID_MONTH, isReadableDate, monthNumberLabel, monthShortLabel, typedDay } from "../model/dates";
import { signedDong } from "../model/money";
import { transactionsCsv, transactionsReportHtml } from "../model/reports";
import { monthNames } from "../model/labels";
import type { AccountingText } from "../hooks/useAccountingText";
import type { TabRequest } from "../model/tabRequest";
import type { HandOut } from "../hooks/useHandOut";
import { AiPanel } from "./AiPanel";
import { Kpis } from "./Kpis";
import { PartiesCard } from "./PartiesCard";
import { Segmented } from "./Segmented";
import { RevenueChart } from "./RevenueChart";
import type { TxDraft } from "./TxDialog";
import { TxDialog, parseTxDraft } from "./TxDialog";
import { VatCard } from "./VatCard";

export const TX_DRAFT_KEY = "accounting.txForm.draft";

export interface TransactionsTabProps {
  records: Records<Tx>;
  prefs: ViewPrefs;
  changePrefs(change: Partial<ViewPrefs>): void;
  handOut: HandOut;
  t: AccountingText;
  /** Asked from the search palette: a new record's form, or a record's row selected. */
  request?: TabRequest | null;
  /** The request was taken up. */
  onRequestTaken?(): void;
}

type Editing = { mode: "new" } | { mode: "edit"; tx: Tx } | null;

/** The ledger: figures, table, assistant, chart, VAT and counterparties. */
export function TransactionsTab({ records, prefs, changePrefs, handOut, t, request = null, onRequestTaken }: TransactionsTabProps) {
  const all = records.items;
  const [search, setSearch] = useState("");
  const [editing, setEditing] = useState<Editing>(null);
  const confirm = useConfirm();
  const draft = useDraft<TxDraft | null>(TX_DRAFT_KEY, { empty: null, parse: parseTxDraft, isEmpty: (value) => value === null });
  const names = useMemo(() => monthNames(t), [t]);

  const view = useMemo(() => ledgerView(all, prefs, search), [all, prefs, search]);

  // A new entry's form, or an entry shown with its row selected: the search box and the filters
  // that would hide it are cleared first.
  const [reveal, setReveal] = useState<{ id: string } | null>(null);
  useEffect(() => {
    if (request === null) return;
    onRequestTaken?.();
    if (request.kind === "new") {
      setEditing({ mode: "new" });
      return;
    }
    setSearch("");
    if (!ledgerView(all, prefs, "").listed.some((tx) => tx.id === request.id)) changePrefs({ filter: "all", monthFilter: "all" });
    setReveal({ id: request.id });
  }, [request, onRequestTaken, all, prefs, changePrefs]);
  const parties = useMemo(() => counterparties(all), [all]);
  const scopeLabel =
    view.scopeMonth === null ? null : view.scopeMonth === INVALID_MONTH ? t("accounting.month.invalid") : monthShortLabel(view.scopeMonth, names);
  const scoped = prefs.scope === "month" && view.scopeMonth !== null;

  const remove = async (tx: Tx) => {
    const yes = await confirm({
      title: t("accounting.del.txTitle"),
      message: (
        <>
          {t("accounting.del.txBody")} <b>{tx.party}</b> ({signedDong(tx.amount, tx.kind === "in")})? {t("accounting.del.undone")}
        </>
      ),
      confirmLabel: t("accounting.btn.delete"),
      cancelLabel: t("accounting.btn.cancel"),
      danger: true,
    });
    if (yes) records.remove(tx.id);
  };

  const columns: DataColumn<Tx>[] = [
    {
      id: "date",
      header: t("accounting.col.date"),
      width: 110,
      cell: (tx) =>
        isReadableDate(tx.date) ? (
          tx.date
        ) : (
          <span className="accounting-bad-date" title={t("accounting.date.cellHint")}>
            <Icon name="info" size={13} /> {tx.date === "" ? t("accounting.date.none") : tx.date}
          </span>
        ),
    },
    {
      id: "party",
      header: t("accounting.col.party"),
      width: 320,
      cell: (tx) => (
        <span className="accounting-party-cell">
          <span className="accounting-party-cell__name">{tx.party}</span>
          {tx.note !== undefined && <span className="accounting-party-cell__note">{tx.note}</span>}
        </span>
      ),
    },
    {
      id: "type",
      header: t("accounting.col.type"),
      width: 90,
      cell: (tx) => (
        <span className={`accounting-pill ${tx.kind === "in" ? "accounting-pill--in" : "accounting-pill--out"}`}>
          {tx.kind === "in" ? t("accounting.type.income") : t("accounting.type.expense")}
        </span>
      ),
    },
    {
      id: "amount",
      header: t("accounting.col.amount"),
      width: 150,
      align: "end",
      cell: (tx) => <span className={tx.kind === "in" ? "accounting-in accounting-num" : "accounting-out accounting-num"}>{signedDong(tx.amount, tx.kind === "in")}</span>,
    },
    {
      id: "status",
      header: t("accounting.col.status"),
      width: 120,
      cell: (tx) => (
        <span className={`accounting-status accounting-status--${tx.status}`}>{tx.status === "ok" ? t("accounting.status.categorized") : t("accounting.status.pending")}</span>
      ),
    },
    {
      id: "actions",
      header: <span className="accounting-sr">{t("accounting.col.actions")}</span>,
      label: t("accounting.col.actions"),
      width: 150,
      align: "end",
      cell: (tx) => (
        <span className="accounting-row-actions">
          <Button size="sm" variant="ghost" icon="pencil" data-action="edit" onClick={() => setEditing({ mode: "edit", tx })}>
            {t("accounting.action.edit")}
          </Button>
          <Button size="sm" variant="ghost" icon="trash" data-action="delete" onClick={() => void remove(tx)}>
            {t("accounting.action.delete")}
          </Button>
        </span>
      ),
    },
  ];

  const exportCsv = () => void handOut.save(transactionsCsv(view.listed), "transactions.csv");
  const exportReport = () => void handOut.save(transactionsReportHtml(view.listed, typedDay(new Date())), "transactions-report.html");
  const printReport = () => void handOut.print(transactionsReportHtml(view.listed, typedDay(new Date())));

  const monthOptions = [
    { value: "all", label: t("accounting.filter.allMonths") },
    ...view.months.map((key) => ({ value: key, label: t("accounting.filter.month", { m: monthNumberLabel(key) }) })),
    ...(view.invalidCount > 0 ? [{ value: INVALID_MONTH, label: t("accounting.filter.invalidDate", { n: view.invalidCount }) }] : []),
  ];
  const monthValue = monthOptions.some((option) => option.value === view.monthFilter) ? view.monthFilter : "all";
  const scopeEntries = view.figures.count;

  return (
    <div className="accounting-tx" data-testid="accounting-tx">
      <Segmented
        label={t("accounting.scope.label")}
        title={t("accounting.scope.hint")}
        dataName="scope"
        value={prefs.scope}
        onChange={(scope) => changePrefs({ scope })}
        options={[
          { value: "all", label: t("accounting.scope.allTime") },
          { value: "month", label: `${t("accounting.scope.thisMonth")}${prefs.scope === "month" && scopeLabel !== null ? ` · ${scopeLabel}` : ""}` },
        ]}
      />

      <Kpis figures={view.figures} t={t} />

      <div className="accounting-toolbar" role="toolbar" aria-label={t("accounting.tx.table")}>
        <Button variant="accent" icon="plus" data-action="add-tx" onClick={() => setEditing({ mode: "new" })}>
          {t("accounting.btn.addTransaction")}
        </Button>
        <SearchInput value={search} onValueChange={setSearch} label={t("accounting.search.txLabel")} placeholder={t("accounting.search.txPlaceholder")} className="accounting-search" />
        <Segmented
          small
          label={t("accounting.filter.label")}
          dataName="filter"
          value={prefs.filter}
          onChange={(filter) => changePrefs({ filter })}
          options={[
            { value: "all", label: t("accounting.filter.all") },
            { value: "in", label: t("accounting.filter.income") },
            { value: "out", label: t("accounting.filter.expense") },
          ]}
        />
        <select
          className="kit-input kit-select accounting-month-select"
          aria-label={t("accounting.filter.monthLabel")}
          value={monthValue}
          onChange={(event) => changePrefs({ monthFilter: event.target.value })}
        >
          {monthOptions.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
        <span className="accounting-toolbar__end">
          <Button icon="download" data-action="export-csv" onClick={exportCsv}>
            {t("accounting.btn.exportCsv")}
          </Button>
          <Button icon="doc" data-action="export-report" onClick={exportReport}>
            {t("accounting.btn.exportHtml")}
          </Button>
          <Button icon="pdf" data-action="print-report" onClick={printReport}>
            {t("accounting.btn.pdf")}
          </Button>
        </span>
      </div>

      {view.invalidCount > 0 && (
        <div className="accounting-warning" role="note">
          <Icon name="info" />
          <p>
            <b>{t("accounting.date.warnTitle", { n: view.invalidCount })}</b> {t("accounting.date.warnBody")}
          </p>
          <Button size="sm" onClick={() => changePrefs({ monthFilter: INVALID_MONTH })}>
            {t("accounting.date.warnShow")}
          </Button>
        </div>
      )}

      <div className="accounting-main">
        <section className="accounting-card accounting-table-card" data-testid="accounting-tx-table">
          <header className="accounting-card__head">
            <h3>{t("accounting.tx.cardTitle")}</h3>
            <span className="accounting-card__sub" data-testid="accounting-tx-count">
              {view.listed.length} {t("accounting.tx.documents")}
              {view.monthFilter !== "all" &&
                ` · ${view.monthFilter === INVALID_MONTH ? t("accounting.month.invalid") : `${t("accounting.tx.month")} ${monthNumberLabel(view.monthFilter)}`}`}
            </span>
            <Button size="sm" variant="ghost" icon="download" className="accounting-card__action" onClick={exportCsv}>
              {t("accounting.btn.exportCsv")}
            </Button>
          </header>
          <div className="accounting-table">
            <DataTable
              rows={view.listed}
              columns={columns}
              getRowId={(tx) => tx.id}
              label={t("accounting.tx.table")}
              rowHeight={44}
              widthsKey="accounting.tx.columns"
              rowClassName={(tx) => (tx.hl === true ? "accounting-row--hl" : "")}
              rowAttributes={(tx) => ({ "data-tx": tx.id })}
              onOpen={(tx) => setEditing({ mode: "edit", tx })}
              reveal={reveal}
              empty={<p className="accounting-muted accounting-empty">{t("accounting.tx.emptyFilter")}</p>}
            />
          </div>
        </section>
        <AiPanel all={all} t={t} />
      </div>

      <div className="accounting-lower">
        <RevenueChart chart={view.chart} monthNames={names} scopeHasEntries={scopeEntries > 0} t={t} />
        <VatCard vat={view.vat} scopeLabel={scoped ? scopeLabel : null} t={t} />
        <PartiesCard parties={parties} t={t} />
      </div>

      {editing !== null && (
        <TxDialog
          editing={editing.mode === "edit" ? editing.tx : null}
          draft={draft}
          t={t}
          onClose={() => setEditing(null)}
          onSave={(fields) => {
            // A note cleared in the form is cleared in the entry too.
            if (editing.mode === "edit") records.update(editing.tx.id, { ...fields, note: fields.note });
            else records.add({ id: newId("tx"), ...fields });
            setEditing(null);
          }}
        />
      )}
    </div>
  );
}
