import { useEffect, useRef, useState } from "react";
import { Button } from "../../../kit/Button";
import { DialogActions } from "../../../kit/DialogActions";
import { DateField } from "../../../kit/DateField";
import { Dialog } from "../../../kit/Dialog";
import { Icon } from "../../../kit/Icon";
import { Select } from "../../../kit/Select";
import { TextField } from "../../../kit/TextField";
import { parseTypedDate } from "../../../kit/dates";
import type { DocForm, DocType, LineItem } from "../model/invoices";
import { lineCents, newLineItem, shownTotals, switchType, totalsOf } from "../model/invoices";
import { TAX_RATES } from "../model/ledger";
import { formatCents, priceCents, priceText, readPrice, readQty } from "../model/money";
import { rateLabel } from "../model/labels";
import type { AccountingText } from "../hooks/useAccountingText";
import { Segmented } from "./Segmented";

/** A unit price in whole đồng, read from the digits typed; shown grouped once the field is left, empty at 0. */
function PriceInput({ value, onChange, label, tooLarge }: { value: number; onChange(price: number): void; label: string; tooLarge: string }) {
  const [text, setText] = useState(() => priceText(priceCents(value)));
  const [refused, setRefused] = useState(false);
  const [focused, setFocused] = useState(false);
  useEffect(() => {
    if (!focused) setText(priceText(priceCents(value)));
  }, [value, focused]);
  return (
    <span className="accounting-price">
      <input
        className="kit-input accounting-num"
        inputMode="numeric"
        aria-label={label}
        aria-invalid={refused || undefined}
        title={refused ? tooLarge : undefined}
        value={text}
        placeholder="0"
        onFocus={() => setFocused(true)}
        onBlur={() => {
          setFocused(false);
          setRefused(false);
        }}
        onChange={(event) => {
          const reading = readPrice(event.target.value);
          if (!reading.ok) {
            setRefused(true);
            return;
          }
          setRefused(false);
          setText(event.target.value.replace(/[^\d.,\s]/g, ""));
          onChange(reading.value);
        }}
      />
      {refused && (
        <span className="accounting-field-error" role="alert">
          {tooLarge}
        </span>
      )}
    </span>
  );
}

export interface DocDialogProps {
  /** The form when the dialog opens. */
  initial: DocForm;
  editing: boolean;
  /** The code a new document of a type would get now. */
  generate(type: DocType): string;
  /** Each change of a new document's form (for its draft). */
  onChange?(form: DocForm): void;
  onSave(form: DocForm): void;
  onClose(): void;
  t: AccountingText;
}

type RateText = "10" | "8" | "5" | "0";

/** Create or edit an invoice or quote: customer, line items at exact prices, VAT on top. */
export function DocDialog({ initial, editing, generate, onChange, onSave, onClose, t }: DocDialogProps) {
  const [form, setForm] = useState<DocForm>(initial);
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    onChange?.(form);
  }, [form, onChange]);

  const change = (patch: Partial<DocForm>) => setForm((current) => ({ ...current, ...patch }));
  const changeItem = (id: string, patch: Partial<LineItem>) =>
    setForm((current) => ({ ...current, items: current.items.map((item) => (item.id === id ? { ...item, ...patch } : item)) }));

  const iso = parseTypedDate(form.date);
  const dateError = form.date.trim() === "" ? t("accounting.date.errRequired") : iso === null ? t("accounting.date.errFormat") : null;
  const shown = shownTotals(totalsOf(form));
  const title = editing ? (form.type === "invoice" ? t("accounting.inv.editInvoice") : t("accounting.inv.editQuote")) : t("accounting.inv.create");

  return (
    <Dialog
      title={title}
      onDismiss={onClose}
      closeLabel={t("accounting.btn.close")}
      width={760}
      className="accounting-dialog accounting-doc-dialog"
      testId="accounting-doc-dialog"
      actions={
        <DialogActions
          cancelLabel={t("accounting.btn.cancel")}
          onCancel={onClose}
          confirmLabel={t("accounting.btn.save")}
          onConfirm={() => onSave(form)}
          confirmAction="save-doc"
          confirmDisabled={dateError !== null}
          disabledReason={dateError}
        />
      }
    >
      <div className="accounting-form">
        <Segmented
          label={t("accounting.doc.typeLabel")}
          dataName="type"
          value={form.type}
          onChange={(type) => setForm((current) => switchType(current, type, generate))}
          options={[
            { value: "invoice", label: t("accounting.doc.invoice") },
            { value: "quote", label: t("accounting.doc.quote") },
          ]}
        />
        <div className="accounting-form__row">
          <TextField name="code" label={t("accounting.invf.code")} placeholder={t("accounting.invf.codePlaceholder")} value={form.code} onChange={(code) => change({ code })} />
          <DateField
            name="date"
            label={t("accounting.doc.date")}
            value={iso}
            text={form.date}
            onTextChange={(date) => change({ date })}
            formatError={t("accounting.date.errFormat")}
            // A date the form refuses says why under the field while it stands, not only once the field is left.
            error={dateError ?? undefined}
            // The typed text is the form's date; its day follows from it.
            onChange={() => undefined}
            required
          />
        </div>
        <TextField name="customer" label={t("accounting.invf.customer")} placeholder={t("accounting.invf.customerPlaceholder")} value={form.customer} onChange={(customer) => change({ customer })} />
        <TextField
          name="customerInfo"
          multiline
          rows={2}
          label={t("accounting.invf.customerInfo")}
          placeholder={t("accounting.invf.customerInfoPlaceholder")}
          value={form.customerInfo}
          onChange={(customerInfo) => change({ customerInfo })}
        />
        <div className="accounting-items" role="group" aria-label={t("accounting.invf.items")}>
          <div className="accounting-items__head">
            <span className="kit-field__label">{t("accounting.invf.items")}</span>
            <Button size="sm" icon="plus" data-action="add-row" onClick={() => change({ items: [...form.items, newLineItem()] })}>
              {t("accounting.invf.addRow")}
            </Button>
          </div>
          <div className="accounting-items__grid">
            <span className="accounting-items__col">{t("accounting.invf.desc")}</span>
            <span className="accounting-items__col accounting-num">{t("accounting.invf.qty")}</span>
            <span className="accounting-items__col accounting-num">{t("accounting.invf.price")}</span>
            <span className="accounting-items__col accounting-num">{t("accounting.invf.amount")}</span>
            <span />
            {form.items.map((item, i) => {
              const row = t("accounting.invf.rowLabel", { n: i + 1 });
              return (
                <div key={item.id} className="accounting-items__row" data-row={i + 1}>
                  <input
                    className="kit-input"
                    aria-label={`${row} · ${t("accounting.invf.desc")}`}
                    placeholder={t("accounting.invf.descPlaceholder")}
                    value={item.desc}
                    onChange={(event) => changeItem(item.id, { desc: event.target.value })}
                  />
                  <input
                    className="kit-input accounting-num"
                    inputMode="numeric"
                    aria-label={`${row} · ${t("accounting.invf.qty")}`}
                    value={item.qty === 0 ? "" : item.qty.toLocaleString("en-US")}
                    placeholder="0"
                    onChange={(event) => {
                      const reading = readQty(event.target.value);
                      if (reading.ok) changeItem(item.id, { qty: reading.value });
                    }}
                  />
                  <PriceInput
                    value={item.price}
                    label={`${row} · ${t("accounting.invf.price")}`}
                    tooLarge={t("accounting.invf.priceTooLarge")}
                    onChange={(price) => changeItem(item.id, { price })}
                  />
                  <span className="accounting-num accounting-items__amount" data-testid="accounting-line-amount">
                    {formatCents(lineCents(item))}
                  </span>
                  <button
                    type="button"
                    className="kit-icon-button accounting-icon-button"
                    aria-label={`${t("accounting.invf.removeRow")} ${i + 1}`}
                    title={t("accounting.invf.removeRow")}
                    disabled={form.items.length <= 1}
                    onClick={() => change({ items: form.items.filter((other) => other.id !== item.id) })}
                  >
                    <Icon name="close" size={14} />
                  </button>
                </div>
              );
            })}
          </div>
        </div>
        <div className="accounting-form__row accounting-form__row--end">
          <div className="accounting-form__stack">
            <Select
              name="vatRate"
              label={t("accounting.invf.vatRate")}
              value={String(form.vatRate) as RateText}
              options={TAX_RATES.map((rate) => ({ value: String(rate) as RateText, label: rateLabel(t, rate) }))}
              onChange={(rate) => change({ vatRate: Number(rate) })}
            />
            <TextField name="note" multiline rows={2} label={t("accounting.invf.notes")} placeholder={t("accounting.invf.notesPlaceholder")} value={form.note} onChange={(note) => change({ note })} />
          </div>
          <dl className="accounting-totals" data-testid="accounting-doc-totals">
            <div>
              <dt>{t("accounting.invf.subtotal")}</dt>
              <dd data-total="subtotal">{shown.subtotal}</dd>
            </div>
            <div title={t("accounting.vat.addedNote")}>
              <dt>
                {t("accounting.vat.added")} ({form.vatRate}%)
              </dt>
              <dd data-total="vat">{shown.vat}</dd>
            </div>
            <div className="accounting-totals__grand">
              <dt>{t("accounting.invf.total")}</dt>
              <dd data-total="total">{shown.total}</dd>
            </div>
          </dl>
        </div>
      </div>
    </Dialog>
  );
}
