import { Button } from "../../../kit/Button";
import type { MarketingText } from "../hooks/useMarketingText";
import type { ScoredVersion } from "../model/score";
import "../../../kit/surfaces.css";

/** The versions side by side by their predicted engagement; the winner highlighted. */
export function AbPanel({ t, rows }: { t: MarketingText; rows: readonly ScoredVersion[] }) {
  const winner = rows.find((row) => row.winner);
  return (
    <section className="kit-card mk-card mk-ab" aria-labelledby="mk-ab-title">
      <header className="mk-card__head">
        <h3 className="kit-section-label" id="mk-ab-title">
          {t("marketing.ab.title")}
        </h3>
        <span className="badge mk-tag">{t("marketing.ab.estimate")}</span>
      </header>
      <ul className="mk-list mk-ab__rows">
        {rows.map((row) => (
          <li key={row.letter} className={row.winner ? "mk-ab__row mk-ab__row--winner" : "mk-ab__row"}>
            <span className="mk-ab__letter">{row.letter}</span>
            <span className="mk-ab__track">
              <span className="mk-ab__bar" style={{ width: `${row.bar}%` }} />
            </span>
            <span className="mk-ab__score">{row.score.toFixed(1)}%</span>
          </li>
        ))}
      </ul>
      <div className="mk-ab__foot">
        {winner && (
          <p className="mk-muted">
            {t("marketing.ab.winnerPre")} <b>{winner.letter}</b> {t("marketing.ab.winnerPost")}
          </p>
        )}
        <Button size="sm" disabled title={t("marketing.ab.backendTitle")}>
          {t("marketing.ab.needsBackend")}
        </Button>
      </div>
    </section>
  );
}
