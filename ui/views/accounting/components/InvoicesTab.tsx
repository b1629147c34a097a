import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { newId } from "../../../data/ids";
import { useDraft } from "../../../data/useDraft";
import type { Records } from "../../../data/useRecords";
import { useSetting } from "../../../data/useSetting";
import { Button } from "../../../kit/Button";
import type { DataColumn } from "../../../kit/DataTable";
import { DataTable } from "../../../kit/DataTable";
import { Dialog } from "../../../kit/Dialog";
import { SearchInput } from "../../../kit/SearchInput";
import { useConfirm } from "../../../kit/useConfirm";
import type { DocForm, DocRecord, DocType, Numbering } from "../model/invoices";
import {
  NO_NUMBERS,
  docCsv,
  docFieldsOfForm,
  docFileName,
  docHtml,
  emptyDocForm,
  formOfDoc,
  generateCode,
  lineCents,
  listDocs,
  numberingAfterSave,
  parseDocForm,
  parseNumbering,
  shownTotals,
  totalsOf,
} from "../model/invoices";
import { formatCents, priceCents } from "../model/money";
import type { AccountingText } from "../hooks/useAccountingText";
import type { TabRequest } from "../model/tabRequest";
import type { HandOut } from "../hooks/useHandOut";
import { DocDialog } from "./DocDialog";

export const DOC_DRAFT_KEY = "accounting.invForm.draft";
export const NUMBERING_KEY = "accounting.invoices.numbering";

function parseDocDraft(stored: unknown): DocForm | null {
  if (typeof stored !== "object" || stored === null) return null;
  const form = parseDocForm(stored as Record<string, unknown>);
  return form.items.length > 0 ? form : null;
}

/**
 * The form open: a saved document's (`id`) or a new one's. `draftRead` is false while a new form
 * opened before its draft was read; `version` changes when the draft read then replaces the form.
 */
type Editing = { form: DocForm; id: string | null; draftRead: boolean; version: number } | null;

export interface InvoicesTabProps {
  records: Records<DocRecord>;
  handOut: HandOut;
  t: AccountingText;
  /** Asked from the search palette: a new record's form, or a record's row selected. */
  request?: TabRequest | null;
  /** The request was taken up. */
  onRequestTaken?(): void;
}

/** Saved invoices and quotes: create, view, edit, hand out, delete. */
export function InvoicesTab({ records, handOut, t, request = null, onRequestTaken }: InvoicesTabProps) {
  const docs = records.items;
  const [search, setSearch] = useState("");
  const [editing, setEditing] = useState<Editing>(null);
  const [viewing, setViewing] = useState<DocRecord | null>(null);
  const confirm = useConfirm();
  const [numbering, setNumbering] = useSetting<Numbering>(NUMBERING_KEY, NO_NUMBERS, { parse: parseNumbering });
  const draft = useDraft<DocForm | null>(DOC_DRAFT_KEY, { empty: null, parse: parseDocDraft, isEmpty: (value) => value === null });
  const listed = useMemo(() => listDocs(docs, search), [docs, search]);

  const generate = useCallback((type: DocType) => generateCode(type, docs, numbering, new Date()), [docs, numbering]);
  const typeName = (type: DocType) => (type === "invoice" ? t("accounting.doc.invoice") : t("accounting.doc.quote"));

  // A new form changed before its draft was read, as last changed.
  const typedBeforeDraft = useRef<DocForm | null>(null);
  const openNew = () => {
    const stored = draft.loaded ? draft.current() : null;
    typedBeforeDraft.current = null;
    setEditing({ form: stored ?? emptyDocForm(generate("invoice"), new Date()), id: null, draftRead: draft.loaded, version: 0 });
  };
  const openEdit = (doc: DocRecord) => {
    setViewing(null);
    setEditing({ form: formOfDoc(doc), id: doc.id, draftRead: true, version: 0 });
  };
  const { set: setDraft, loaded: draftLoaded, current: currentDraft } = draft;

  // The draft read after a new form opened fills it, unless the user has begun to type: what
  // they typed then becomes the draft, and the stored one is not written over unseen.
  useEffect(() => {
    if (editing === null || editing.draftRead || !draftLoaded) return;
    const typed = typedBeforeDraft.current;
    const stored = currentDraft();
    if (typed !== null) setDraft(typed);
    const replaced = typed === null && stored !== null;
    setEditing({ ...editing, form: replaced ? stored : editing.form, draftRead: true, version: editing.version + (replaced ? 1 : 0) });
  }, [editing, draftLoaded, currentDraft, setDraft]);

  // A new invoice's form (once its draft is read), or a document shown with its row selected.
  const [reveal, setReveal] = useState<{ id: string } | null>(null);
  const openNewLatest = useRef(openNew);
  openNewLatest.current = openNew;
  useEffect(() => {
    if (request === null || (request.kind === "new" && !draft.loaded)) return;
    onRequestTaken?.();
    if (request.kind === "new") {
      openNewLatest.current();
      return;
    }
    setSearch("");
    setReveal({ id: request.id });
  }, [request, onRequestTaken, draft.loaded]);
  const keepDraft = useCallback((form: DocForm) => setDraft(form), [setDraft]);
  const keepTyped = useCallback((form: DocForm) => {
    typedBeforeDraft.current = form;
  }, []);

  const save = (form: DocForm) => {
    if (editing === null) return;
    const fields = docFieldsOfForm(form, generate);
    if (editing.id !== null) records.update(editing.id, fields);
    else {
      records.add({ id: newId("inv"), createdAt: Date.now(), ...fields });
      draft.clear();
    }
    setNumbering((current) => numberingAfterSave(current, fields.code));
    setEditing(null);
  };

  const remove = async (doc: DocRecord) => {
    const yes = await confirm({
      title: t("accounting.del.docTitle"),
      message: (
        <>
          {t("accounting.del.docBody")}{" "}
          <b>
            {typeName(doc.type)} {doc.code}
          </b>
          {doc.customer !== "" && ` — ${doc.customer}`}? {t("accounting.del.undone")}
        </>
      ),
      confirmLabel: t("accounting.btn.delete"),
      cancelLabel: t("accounting.btn.cancel"),
      danger: true,
    });
    if (yes) {
      // The highest number given stays taken after its document is gone.
      setNumbering((current) => numberingAfterSave(current, doc.code));
      records.remove(doc.id);
    }
  };

  const exportHtml = (doc: DocRecord) => void handOut.save(docHtml(doc), docFileName(doc, "html"));
  const exportCsv = (doc: DocRecord) => void handOut.save(docCsv(doc), docFileName(doc, "csv"));
  const print = (doc: DocRecord) => void handOut.print(docHtml(doc));

  const columns: DataColumn<DocRecord>[] = [
    { id: "code", header: t("accounting.col.code"), width: 140, cell: (doc) => <b>{doc.code}</b> },
    {
      id: "type",
      header: t("accounting.col.type"),
      width: 90,
      cell: (doc) => <span className={`accounting-pill ${doc.type === "invoice" ? "accounting-pill--in" : "accounting-pill--out"}`}>{typeName(doc.type)}</span>,
    },
    // The customer takes the room the row buttons leave, so they stay in sight in a narrower window.
    { id: "customer", header: t("accounting.col.customer"), minWidth: 140, cell: (doc) => doc.customer || "—" },
    { id: "date", header: t("accounting.col.date"), width: 100, cell: (doc) => doc.date },
    {
      id: "total",
      header: t("accounting.col.total"),
      width: 130,
      align: "end",
      cell: (doc) => <span className="accounting-num">{shownTotals(totalsOf(doc)).total}</span>,
    },
    {
      id: "actions",
      header: <span className="accounting-sr">{t("accounting.col.actions")}</span>,
      label: t("accounting.col.actions"),
      // Six named buttons without icons: with them a row was wider than a 1366-pixel window.
      width: 440,
      align: "end",
      cell: (doc) => (
        <span className="accounting-row-actions">
          <Button size="sm" variant="ghost" data-action="view" onClick={() => setViewing(doc)}>
            {t("accounting.action.view")}
          </Button>
          <Button size="sm" variant="ghost" data-action="edit" onClick={() => openEdit(doc)}>
            {t("accounting.action.edit")}
          </Button>
          <Button size="sm" variant="ghost" data-action="export-html" onClick={() => exportHtml(doc)}>
            {t("accounting.btn.exportHtml")}
          </Button>
          <Button size="sm" variant="ghost" data-action="export-csv" onClick={() => exportCsv(doc)}>
            {t("accounting.btn.exportCsv")}
          </Button>
          <Button size="sm" variant="ghost" data-action="print" onClick={() => print(doc)}>
            {t("accounting.btn.print")}
          </Button>
          <Button size="sm" variant="ghost" data-action="delete" onClick={() => void remove(doc)}>
            {t("accounting.action.delete")}
          </Button>
        </span>
      ),
    },
  ];

  return (
    <div className="accounting-inv" data-testid="accounting-inv">
      <div className="accounting-toolbar">
        <Button variant="accent" icon="plus" data-action="create-doc" onClick={openNew}>
          {t("accounting.inv.create")}
        </Button>
        <SearchInput value={search} onValueChange={setSearch} label={t("accounting.inv.searchLabel")} placeholder={t("accounting.inv.searchPlaceholder")} className="accounting-search" />
        <span className="accounting-muted" data-testid="accounting-doc-count">
          {docs.length} {t("accounting.inv.savedCount")}
        </span>
      </div>
      <section className="accounting-card accounting-table-card">
        <header className="accounting-card__head">
          <h3>{t("accounting.inv.cardTitle")}</h3>
          <span className="accounting-card__sub">
            {listed.length} {t("accounting.tx.documents")}
          </span>
        </header>
        <div className="accounting-table accounting-table--docs">
          <DataTable
            rows={listed}
            columns={columns}
            getRowId={(doc) => doc.id}
            label={t("accounting.inv.table")}
            rowHeight={44}
            widthsKey="accounting.inv.columns"
            rowAttributes={(doc) => ({ "data-doc": doc.code })}
            onOpen={(doc) => setViewing(doc)}
            reveal={reveal}
            empty={<p className="accounting-muted accounting-empty">{t("accounting.inv.empty")}</p>}
          />
        </div>
      </section>

      {viewing !== null && (
        <Dialog
          title={`${typeName(viewing.type)} · ${viewing.code}`}
          onDismiss={() => setViewing(null)}
          closeLabel={t("accounting.btn.close")}
          width={640}
          className="accounting-dialog"
          testId="accounting-doc-preview"
          actions={
            <>
              <Button icon="download" onClick={() => exportHtml(viewing)}>
                {t("accounting.btn.exportHtml")}
              </Button>
              <Button icon="sheet" onClick={() => exportCsv(viewing)}>
                {t("accounting.btn.exportCsv")}
              </Button>
              <Button icon="pdf" onClick={() => print(viewing)}>
                {t("accounting.btn.print")}
              </Button>
              <Button variant="accent" icon="pencil" onClick={() => openEdit(viewing)}>
                {t("accounting.btn.edit")}
              </Button>
            </>
          }
        >
          <DocPreview doc={viewing} t={t} />
        </Dialog>
      )}

      {editing !== null && (
        <DocDialog
          key={editing.version}
          initial={editing.form}
          editing={editing.id !== null}
          generate={generate}
          onChange={editing.id === null ? (editing.draftRead ? keepDraft : keepTyped) : undefined}
          onSave={save}
          onClose={() => setEditing(null)}
          t={t}
        />
      )}
    </div>
  );
}

function DocPreview({ doc, t }: { doc: DocRecord; t: AccountingText }) {
  const shown = shownTotals(totalsOf(doc));
  return (
    <div className="accounting-preview">
      <dl className="accounting-preview__meta">
        <div>
          <dt>{t("accounting.doc.date")}</dt>
          <dd>{doc.date}</dd>
        </div>
        <div>
          <dt>{t("accounting.doc.customer")}</dt>
          <dd>{doc.customer || "—"}</dd>
        </div>
      </dl>
      {doc.customerInfo !== "" && <p className="accounting-preview__info">{doc.customerInfo}</p>}
      <table className="accounting-preview__items">
        <thead>
          <tr>
            <th>{t("accounting.invf.desc")}</th>
            <th className="accounting-num">{t("accounting.invf.qty")}</th>
            <th className="accounting-num">{t("accounting.invf.price")}</th>
            <th className="accounting-num">{t("accounting.invf.amount")}</th>
          </tr>
        </thead>
        <tbody>
          {doc.items.map((item) => (
            <tr key={item.id}>
              <td>{item.desc || "—"}</td>
              <td className="accounting-num">{item.qty.toLocaleString("en-US")}</td>
              <td className="accounting-num">{formatCents(priceCents(item.price))}</td>
              <td className="accounting-num">{formatCents(lineCents(item))}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <dl className="accounting-totals">
        <div>
          <dt>{t("accounting.invf.subtotal")}</dt>
          <dd>{shown.subtotal}</dd>
        </div>
        <div title={t("accounting.vat.addedNote")}>
          <dt>
            {t("accounting.vat.added")} ({doc.vatRate}%)
          </dt>
          <dd>{shown.vat}</dd>
        </div>
        <div className="accounting-totals__grand">
          <dt>{t("accounting.invf.total")}</dt>
          <dd>{shown.total}</dd>
        </div>
      </dl>
      {doc.note !== "" && (
        <p className="accounting-preview__note">
          <b>{t("accounting.doc.notes")}</b> {doc.note}
        </p>
      )}
    </div>
  );
}
