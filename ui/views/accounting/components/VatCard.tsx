import type { VatSummary } from "../model/ledger";
import { formatDong } from "../model/money";
import type { AccountingText } from "../hooks/useAccountingText";

/** Output, input and payable VAT, all contained in the gross amounts. */
export function VatCard({ vat, scopeLabel, t }: { vat: VatSummary; scopeLabel: string | null; t: AccountingText }) {
  const rows = [
    ["output", t("accounting.vat.output"), vat.output],
    ["input", t("accounting.vat.input"), vat.input],
  ] as const;
  return (
    <section className="accounting-card accounting-vat" data-testid="accounting-vat" title={t("accounting.vat.inclHint")}>
      <header className="accounting-card__head">
        <h3>{t("accounting.vat.title")}</h3>
        <span className="accounting-card__sub">
          {scopeLabel ?? t("accounting.vat.allDocs")} · {t("accounting.vat.incl")}
        </span>
      </header>
      <dl className="accounting-vat__rows">
        {rows.map(([id, label, value]) => (
          <div key={id} className="accounting-vat__row" data-vat={id}>
            <dt>{label}</dt>
            <dd>{formatDong(value)}</dd>
          </div>
        ))}
        <div className="accounting-vat__row accounting-vat__row--total" data-vat="payable">
          <dt>{t("accounting.vat.payable")}</dt>
          <dd>{formatDong(vat.payable)}</dd>
        </div>
      </dl>
      <p className="accounting-note" title={t("accounting.vat.inclNote")}>
        {t("accounting.vat.inclHint")}
      </p>
    </section>
  );
}
