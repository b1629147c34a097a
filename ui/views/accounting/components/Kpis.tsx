import type { Figures } from "../model/ledger";
import { formatDong, percentText } from "../model/money";
import type { AccountingText } from "../hooks/useAccountingText";

/** The four key-figure cards over the scope entries. */
export function Kpis({ figures, t }: { figures: Figures; t: AccountingText }) {
  const loss = figures.profit < 0n;
  return (
    <div className="accounting-kpis" data-testid="accounting-kpis">
      <section className="accounting-kpi" data-kpi="revenue">
        <h3 className="accounting-kpi__label">{t("accounting.kpi.revenue")}</h3>
        <p className="accounting-kpi__value accounting-in">{formatDong(figures.revenue)}</p>
        <p className="accounting-kpi__sub">
          {figures.incomeCount} {t("accounting.kpi.incomeEntries")}
        </p>
      </section>
      <section className="accounting-kpi" data-kpi="expenses">
        <h3 className="accounting-kpi__label">{t("accounting.kpi.expenses")}</h3>
        <p className="accounting-kpi__value accounting-out">{formatDong(figures.expenses)}</p>
        <p className="accounting-kpi__sub">
          {figures.expenseCount} {t("accounting.kpi.expenseEntries")}
        </p>
      </section>
      <section className="accounting-kpi" data-kpi="profit">
        <h3 className="accounting-kpi__label">{t("accounting.kpi.profit")}</h3>
        <p className={`accounting-kpi__value ${loss ? "accounting-loss" : "accounting-accent"}`}>
          {loss ? "\u2212" : ""}
          {formatDong(loss ? -figures.profit : figures.profit)}
        </p>
        <p className="accounting-kpi__sub">
          {loss ? t("accounting.kpi.lossWord") : t("accounting.kpi.profitWord")} · {t("accounting.kpi.margin")} {percentText(figures.margin)}%
        </p>
      </section>
      <section className="accounting-kpi" data-kpi="pending">
        <h3 className="accounting-kpi__label">{t("accounting.kpi.pendingReview")}</h3>
        <p className="accounting-kpi__value">
          {figures.pending} <span className="accounting-kpi__unit">{t("accounting.kpi.documents")}</span>
        </p>
        <p className="accounting-kpi__sub">
          {figures.pending} {t("accounting.kpi.awaitingCategorization")} · {figures.count} {t("accounting.kpi.totalDocuments")}
        </p>
      </section>
    </div>
  );
}
