import { useCallback, useEffect, useRef, useState } from "react";
import type { Draft } from "../../../data/useDraft";
import { DialogActions } from "../../../kit/DialogActions";
import { DateField } from "../../../kit/DateField";
import { Dialog } from "../../../kit/Dialog";
import { MoneyField } from "../../../kit/MoneyField";
import { Select } from "../../../kit/Select";
import { TextField } from "../../../kit/TextField";
import { parseTypedDate } from "../../../kit/dates";
import type { FormErrors } from "../../../kit/useForm";
import { useForm } from "../../../kit/useForm";
import type { Tx, TxForm, TxKind, TxStatus } from "../model/ledger";
import { CATEGORIES, TAX_RATES, emptyTxForm, formOfTx, txFieldsOfForm } from "../model/ledger";
import { containedVatUnits, formatDong, readAmount, vatToDong } from "../model/money";
import { typedDay } from "../model/dates";
import { categoryLabel, rateLabel } from "../model/labels";
import type { AccountingText } from "../hooks/useAccountingText";
import { Segmented } from "./Segmented";

/** The stored draft of a new entry. */
export interface TxDraft {
  form: TxForm;
  txType: TxKind;
}

export function parseTxDraft(stored: unknown): TxDraft | null {
  if (typeof stored !== "object" || stored === null) return null;
  const value = stored as Record<string, unknown>;
  const form = value.form;
  if (typeof form !== "object" || form === null) return null;
  const f = form as Record<string, unknown>;
  const text = (v: unknown) => (typeof v === "string" ? v : "");
  const empty = emptyTxForm(typedDay(new Date()));
  return {
    form: {
      party: text(f.party),
      date: typeof f.date === "string" ? f.date : empty.date,
      amount: text(f.amount),
      category: text(f.category) || empty.category,
      taxRate: typeof f.taxRate === "number" && (TAX_RATES as readonly number[]).includes(f.taxRate) ? f.taxRate : 10,
      note: text(f.note),
      status: f.status === "wait" ? "wait" : "ok",
    },
    txType: value.txType === "out" ? "out" : "in",
  };
}

type RateText = "10" | "8" | "5" | "0";

interface Values extends Record<string, unknown> {
  party: string;
  /** ISO day, null while empty or unreadable. */
  date: string | null;
  amount: number | null;
  category: string;
  taxRate: RateText;
  note: string;
  status: TxStatus;
}

function valuesOf(form: TxForm): Values {
  const amount = readAmount(form.amount);
  return {
    party: form.party,
    date: parseTypedDate(form.date),
    amount: amount.ok && form.amount.trim() !== "" ? amount.value : null,
    category: form.category,
    taxRate: String(form.taxRate) as RateText,
    note: form.note,
    status: form.status,
  };
}

/** The form object of the values, with the date as it stands typed in its field. */
function formOf(values: Values, dateText: string): TxForm {
  return {
    party: values.party,
    date: dateText,
    amount: values.amount === null ? "" : String(values.amount),
    category: values.category,
    taxRate: Number(values.taxRate),
    note: values.note,
    status: values.status,
  };
}

export interface TxDialogProps {
  /** The entry being edited, or null for a new one. */
  editing: Tx | null;
  draft: Draft<TxDraft | null>;
  onSave(fields: Omit<Tx, "id">): void;
  onClose(): void;
  t: AccountingText;
}

/** Add or edit one ledger entry; a new entry's unsaved form is kept as a draft. */
export function TxDialog({ editing, draft, onSave, onClose, t }: TxDialogProps) {
  const start = (): { form: TxForm; kind: TxKind } => {
    if (editing !== null) return { form: formOfTx(editing), kind: editing.kind };
    const stored = draft.loaded ? draft.current() : null;
    return stored !== null ? { form: stored.form, kind: stored.txType } : { form: emptyTxForm(typedDay(new Date())), kind: "in" };
  };
  const [initial] = useState(start);
  const [kind, setKind] = useState<TxKind>(initial.kind);
  // The date as typed: kept in the draft and stored as written, even while it is no real day.
  const [dateText, setDateText] = useState(initial.form.date);
  const [dateTypedError, setDateTypedError] = useState<string | null>(null);
  const validate = useCallback(
    (values: Values): FormErrors<Values> => (values.date === null ? { date: t("accounting.date.errRequired") } : {}),
    [t],
  );
  const form = useForm<Values>({ initial: valuesOf(initial.form), validate });
  const { values } = form;
  const isNew = editing === null;

  // The draft arrives after the dialog opened: it fills a form nobody has touched yet.
  const draftApplied = useRef(draft.loaded);
  const { reset, dirty } = form;
  useEffect(() => {
    if (!isNew || draftApplied.current || !draft.loaded) return;
    draftApplied.current = true;
    const stored = draft.current();
    if (stored !== null && !dirty) {
      reset(valuesOf(stored.form));
      setDateText(stored.form.date);
      setKind(stored.txType);
    }
  }, [isNew, draft, draft.loaded, dirty, reset]);

  // A new entry's changes go to the draft (written 400 ms after the last one).
  const firstRender = useRef(true);
  const { set: setDraft } = draft;
  useEffect(() => {
    if (firstRender.current) {
      firstRender.current = false;
      return;
    }
    if (isNew && draft.loaded) setDraft({ form: formOf(values, dateText), txType: kind });
  }, [isNew, draft.loaded, values, dateText, kind, setDraft]);

  const dateField = form.field("date");
  const dateError = dateTypedError ?? (values.date === null ? t("accounting.date.errRequired") : null);
  const vat = values.amount === null ? 0n : vatToDong(containedVatUnits(values.amount, Number(values.taxRate)));

  const submit = form.handleSubmit((submitted) => {
    if (dateTypedError !== null) return;
    onSave(txFieldsOfForm(formOf(submitted, dateText), kind, submitted.amount ?? 0));
    if (isNew) draft.clear();
  });

  return (
    <Dialog
      title={isNew ? t("accounting.txm.addTitle") : t("accounting.txm.editTitle")}
      onDismiss={onClose}
      closeLabel={t("accounting.btn.close")}
      width={520}
      className="accounting-dialog"
      testId="accounting-tx-dialog"
      actions={
        <DialogActions
          cancelLabel={t("accounting.btn.cancel")}
          onCancel={onClose}
          confirmLabel={t("accounting.btn.saveTx")}
          confirmForm="accounting-tx-form"
          confirmDisabled={dateError !== null}
          disabledReason={dateError}
        />
      }
    >
      <form id="accounting-tx-form" className="accounting-form" onSubmit={submit} noValidate>
        <Segmented<TxKind>
          label={t("accounting.txm.kindLabel")}
          dataName="kind"
          value={kind}
          onChange={setKind}
          options={[
            { value: "in", label: t("accounting.txm.kindIn") },
            { value: "out", label: t("accounting.txm.kindOut") },
          ]}
        />
        <TextField {...form.field("party")} label={t("accounting.field.party")} placeholder={t("accounting.field.partyPlaceholder")} autoFocus />
        <div className="accounting-form__row">
          <DateField
            {...dateField}
            text={dateText}
            onTextChange={setDateText}
            onInputError={(message) => {
              setDateTypedError(message);
              dateField.onInputError?.(message);
            }}
            // A date the form refuses says why under the field while it stands, not only once the field is left.
            error={dateError ?? undefined}
            label={t("accounting.field.date")}
            formatError={t("accounting.date.errFormat")}
            required
          />
          <MoneyField {...form.field("amount")} label={t("accounting.field.amount")} placeholder="0" tooLargeError={t("accounting.field.amountTooLarge")} />
        </div>
        <div className="accounting-form__row">
          <Select
            {...form.field("category")}
            label={t("accounting.field.category")}
            options={[
              ...CATEGORIES.map((category) => ({ value: category.name as string, label: t(`accounting.cat.${category.key}`) })),
              ...(CATEGORIES.some((c) => c.name === values.category) ? [] : [{ value: values.category, label: categoryLabel(t, values.category) }]),
            ]}
          />
          <Select {...form.field("taxRate")} label={t("accounting.field.vatRate")} options={TAX_RATES.map((rate) => ({ value: String(rate) as RateText, label: rateLabel(t, rate) }))} />
        </div>
        <div className="accounting-vat-live" title={t("accounting.vat.inclNote")} data-testid="accounting-vat-live">
          <span>
            {t("accounting.vat.incl")} <span className="accounting-muted">{t("accounting.vat.inclField")}</span>
          </span>
          <b>{formatDong(vat)}</b>
        </div>
        <div className="accounting-form__row">
          <Select
            {...form.field("status")}
            label={t("accounting.field.status")}
            options={[
              { value: "ok", label: t("accounting.status.categorized") },
              { value: "wait", label: t("accounting.status.pending") },
            ]}
          />
          <TextField {...form.field("note")} label={t("accounting.field.note")} placeholder={t("accounting.field.notePlaceholder")} />
        </div>
      </form>
    </Dialog>
  );
}
