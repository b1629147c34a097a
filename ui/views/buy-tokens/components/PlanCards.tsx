import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import type { BuyText } from "../hooks/useBuyText";
import type { Plan } from "../model/catalog";
import { PLANS } from "../model/catalog";
import { groupDots } from "../model/pricing";
import { planName } from "../model/selection";

interface PlanCardsProps {
  t: BuyText;
  chosen: Plan | null;
  onChoose(plan: Plan): void;
}

const FEATURES = ["f1", "f2", "f3"] as const;

/** The monthly plans; the free plan is already included and cannot be chosen. */
export function PlanCards({ t, chosen, onChoose }: PlanCardsProps) {
  return (
    <>
      <div className="buytoken-grid" role="group" aria-label={t("buytoken.monthly")}>
        {PLANS.map((plan) => {
          const selected = chosen === plan;
          const classes = ["kit-card", "buytoken-card", "buytoken-card--plan", plan.bestValue ? "buytoken-card--highlight" : "", selected ? "buytoken-card--selected" : ""];
          return (
            <div key={plan.id} className={classes.filter(Boolean).join(" ")} data-plan={plan.id}>
              <span className="buytoken-card__top">
                {plan.bestValue && <span className="kit-solid-badge">{t("buytoken.badge.bestValue")}</span>}
              </span>
              <span className="buytoken-card__name">{planName(plan, t)}</span>
              <span className="buytoken-card__price">
                S${groupDots(plan.price)} <small>{t("buytoken.perMo")}</small>
              </span>
              <span className="buytoken-card__amount">
                <strong>{groupDots(plan.tokensPerMonth)}</strong> {t("buytoken.tokensPerMo")}
              </span>
              <span className="buytoken-card__unit">
                {t("buytoken.dailyCap")} {groupDots(plan.dailyCap)} {t("buytoken.perDay")}
              </span>
              {plan.savingPercent !== null && (
                <span className="buytoken-card__save" title={t("buytoken.savingsTip")}>
                  {t("buytoken.savings", { n: plan.savingPercent })}
                </span>
              )}
              <ul className="buytoken-card__features">
                {FEATURES.map((feature) => (
                  <li key={feature}>
                    <Icon name="check" size={12} />
                    {t(`buytoken.sub.${plan.id}.${feature}`)}
                  </li>
                ))}
              </ul>
              {plan.price === 0 ? (
                <Button className="buytoken-card__action" disabled>
                  {t("buytoken.freeIncluded")}
                </Button>
              ) : (
                <Button
                  className="buytoken-card__action"
                  variant={selected ? "accent" : "default"}
                  aria-pressed={selected}
                  onClick={() => onChoose(plan)}
                >
                  {selected ? t("buytoken.selected") : t("buytoken.subscribe")}
                </Button>
              )}
            </div>
          );
        })}
      </div>
      <p className="buytoken-footnote">{t("buytoken.subsNote")}</p>
    </>
  );
}
