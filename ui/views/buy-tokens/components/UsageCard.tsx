import type { BuyText } from "../hooks/useBuyText";
import { SAMPLE_USAGE } from "../model/catalog";
import { groupDots } from "../model/pricing";

/** Fixed sample figures of the last week's use, until the service reports real ones. */
export function UsageCard({ t }: { t: BuyText }) {
  return (
    <div className="kit-card buytoken-panel buytoken-usage">
      <div className="buytoken-usage__figures">
        <div>
          <span className="kit-muted">{t("buytoken.last7")}</span>
          <strong>
            {groupDots(SAMPLE_USAGE.last7)} {t("buytoken.tokens")}
          </strong>
        </div>
        <div>
          <span className="kit-muted">{t("buytoken.avgPerDay")}</span>
          <strong>
            ~{groupDots(SAMPLE_USAGE.averagePerDay)} {t("buytoken.tokens")}
          </strong>
        </div>
      </div>
      <div className="buytoken-bars">
        {SAMPLE_USAGE.bars.map((bar) => {
          const today = bar.date === null;
          const tip = today
            ? `${t("buytoken.day.today")} · ${groupDots(bar.tokens)} ${t("buytoken.tokens")}`
            : `${bar.date} · ${groupDots(bar.tokens)}`;
          return (
            <div key={bar.dayKey} className="buytoken-bars__day" title={tip}>
              <div className="buytoken-bars__track">
                <div className={today ? "buytoken-bars__bar buytoken-bars__bar--today" : "buytoken-bars__bar"} style={{ height: `${bar.height}%` }} />
              </div>
              <span className="kit-muted">{t(bar.dayKey)}</span>
            </div>
          );
        })}
      </div>
      <div className="buytoken-usage__legend">
        <span>
          <i className="buytoken-dot" /> {t("buytoken.regularDay")}
        </span>
        <span>
          <i className="buytoken-dot buytoken-dot--today" /> {t("buytoken.day.today")}
        </span>
      </div>
      <p className="buytoken-usage__lasts">
        {t("buytoken.balanceLastsPre")}
        <strong>{SAMPLE_USAGE.daysLeft}</strong> {t("buytoken.balanceLastsSuf")}
      </p>
    </div>
  );
}
