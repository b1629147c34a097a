import type { Chart } from "../model/ledger";
import { chartSpansYears } from "../model/ledger";
import { millions } from "../model/money";
import type { AccountingText } from "../hooks/useAccountingText";

const WIDTH = 560;
const HEIGHT = 220;
const TOP = 22;
const BOTTOM = 28;
const BAR = 18;

/**
 * Revenue and expense bars of the last six months, drawn as SVG in the page: the colours come
 * from the theme, so the chart reads in light and dark alike, and it prints as vectors.
 */
export function RevenueChart({ chart, monthNames, scopeHasEntries, t }: { chart: Chart; monthNames: readonly string[]; scopeHasEntries: boolean; t: AccountingText }) {
  const { months, excluded } = chart;
  const subtitle = months.length <= 1 ? t("accounting.report.monthly") : t("accounting.report.lastMonths", { n: months.length });
  const withYear = chartSpansYears(months);
  const plot = HEIGHT - TOP - BOTTOM;
  const step = WIDTH / Math.max(months.length, 1);
  return (
    <section className="accounting-card accounting-chart" data-testid="accounting-chart">
      <header className="accounting-card__head">
        <h3>{t("accounting.report.title")}</h3>
        <span className="accounting-card__sub">{subtitle}</span>
        <span className="accounting-legend">
          <span className="accounting-legend__dot accounting-legend__dot--in" aria-hidden="true" />
          {t("accounting.legend.revenue")}
          <span className="accounting-legend__dot accounting-legend__dot--out" aria-hidden="true" />
          {t("accounting.legend.expenses")}
        </span>
      </header>
      {months.length === 0 ? (
        <p className="accounting-muted">{excluded > 0 && scopeHasEntries ? t("accounting.report.emptyInvalid") : t("accounting.report.empty")}</p>
      ) : (
        <svg className="accounting-chart__svg" viewBox={`0 0 ${WIDTH} ${HEIGHT}`} role="img" aria-label={t("accounting.report.chartLabel")}>
          <line className="accounting-chart__axis" x1={0} x2={WIDTH} y1={TOP + plot} y2={TOP + plot} />
          {months.map((month, i) => {
            const centre = step * i + step / 2;
            const [year, m] = month.key.split("-");
            const label = `${monthNames[Number(m) - 1] ?? m}${withYear ? ` \u2019${(year ?? "").slice(2)}` : ""}`;
            const bars = [
              { kind: "in", pct: month.revenuePct, value: month.revenue, x: centre - BAR - 2 },
              { kind: "out", pct: month.expensesPct, value: month.expenses, x: centre + 2 },
            ] as const;
            return (
              <g key={month.key} data-month={month.key}>
                {bars.map((bar) => {
                  const h = (plot * bar.pct) / 100;
                  const y = TOP + plot - h;
                  return (
                    <g key={bar.kind} data-bar={bar.kind} data-pct={bar.pct}>
                      <rect className={`accounting-chart__bar accounting-chart__bar--${bar.kind}`} x={bar.x} y={y} width={BAR} height={Math.max(h, 0)} rx={3} />
                      <text className="accounting-chart__value" x={bar.x + BAR / 2} y={y - 5} textAnchor="middle">
                        {millions(bar.value)}
                      </text>
                    </g>
                  );
                })}
                <text className="accounting-chart__month" x={centre} y={HEIGHT - 8} textAnchor="middle">
                  {label}
                </text>
              </g>
            );
          })}
        </svg>
      )}
      {months.length > 0 && excluded > 0 && <p className="accounting-note">{t("accounting.report.excluded", { n: excluded })}</p>}
    </section>
  );
}
