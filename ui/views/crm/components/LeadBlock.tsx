import { TypingIndicator } from "../../../cloud/TypingIndicator";
import { formatTokenCount } from "../../../cloud/tokenCounts";
import { Button } from "../../../kit/Button";
import type { ActionState } from "../hooks/useCrmAi";
import type { CrmText } from "../hooks/useCrmText";
import { badgeOf, leadScore } from "../model/ai";
import "../../../kit/surfaces.css";

interface LeadBlockProps {
  text: CrmText;
  score: ActionState;
  next: ActionState;
  /** The score question's estimate for the selected contact. */
  estimate: number;
  onScore(): void;
  onNext(): void;
}

/** The AI lead score with its gauge, the suggested next action, and their cost line. */
export function LeadBlock({ text, score, next, estimate, onScore, onNext }: LeadBlockProps) {
  const value = leadScore(score.text);
  const badge = value === null ? null : badgeOf(value);
  const cost =
    score.done && score.tokens !== undefined
      ? text("crm.ai.costUsed", { n: formatTokenCount(score.tokens) })
      : text("crm.ai.costEst", { n: formatTokenCount(estimate) });
  return (
    <section className="kit-card crm-lead" aria-label={text("crm.ai.leadScore")}>
      <div className="crm-lead__row">
        <div
          className="crm-gauge"
          style={{ background: value === null ? "var(--panel-2)" : `conic-gradient(var(--amber) 0 ${value}%, var(--panel-2) ${value}% 100%)` }}
          role="img"
          aria-label={value === null ? "—/100" : `${value}/100`}
        >
          <span className="crm-gauge__inner">
            <span className="crm-gauge__value" data-testid="crm-score">
              {value === null ? "—" : value}
            </span>
            <span className="crm-gauge__of">/100</span>
          </span>
        </div>
        <div className="crm-lead__body">
          <div className="crm-lead__title">
            {text("crm.ai.leadScore")}
            {badge !== null && <span className={`crm-badge crm-badge--${badge}`}>{text(`crm.badge.${badge}`)}</span>}
            {score.done && score.model !== undefined && (
              <span className="crm-muted crm-lead__model">
                {text("crm.cloud")}
                {score.model}
              </span>
            )}
          </div>
          {score.error !== null ? (
            <p className="crm-error" role="alert">
              {score.error}
            </p>
          ) : score.loading && score.text === "" ? (
            <TypingIndicator />
          ) : score.text !== "" ? (
            <p className="crm-lead__answer">{score.text}</p>
          ) : (
            <p className="crm-muted">{text("crm.ai.scoreHint")}</p>
          )}
        </div>
        <Button size="sm" variant="accent" icon="sparkle" disabled={score.loading} onClick={onScore} data-action="score-inline">
          {score.loading ? text("crm.ai.analyzing") : score.done ? text("crm.ai.rescore") : text("crm.ai.scoreLead")}
        </Button>
      </div>
      <div className="crm-lead__row crm-next">
        <div className="crm-lead__body">
          <div className="crm-lead__title">{text("crm.ai.nextTitle")}</div>
          {next.error !== null ? (
            <p className="crm-error" role="alert">
              {next.error}
            </p>
          ) : next.loading && next.text === "" ? (
            <TypingIndicator />
          ) : next.text !== "" ? (
            <p className="crm-lead__answer">{next.text}</p>
          ) : (
            <p className="crm-muted">{text("crm.ai.nextHint")}</p>
          )}
        </div>
        <Button size="sm" icon="spark" disabled={next.loading} onClick={onNext} data-action="next-inline">
          {next.loading ? text("crm.ai.analyzing") : next.done ? text("crm.ai.suggestAgain") : text("crm.ai.suggestNext")}
        </Button>
      </div>
      <p className="crm-cost" data-testid="crm-lead-cost">
        {cost}
      </p>
    </section>
  );
}
