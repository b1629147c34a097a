import type { ReferralText } from "../hooks/useReferralText";
import type { ReferralFigures } from "../model/invites";
import { TIERS, TOP_TIER, tierReward } from "../model/invites";

const grouping = new Intl.NumberFormat("en-US");

/** The three figures and the track of tier milestones. */
export function Progress({ t, figures }: { t: ReferralText; figures: ReferralFigures }) {
  const nodes = [{ at: 0, tier: 0 }, ...TIERS.map((tier) => ({ at: (tier / TOP_TIER) * 100, tier }))];
  // Vietnamese has no word after the tier's name.
  const suffix = t("referral.tier.tierSuffix");
  return (
    <>
      <div className="referral-stats">
        <div className="kit-card referral-stat" data-stat="invited">
          <span className="kit-muted">{t("referral.stat.invited")}</span>
          <strong>{grouping.format(figures.invited)}</strong>
        </div>
        <div className="kit-card referral-stat" data-stat="activated">
          <span className="kit-muted">{t("referral.stat.activated")}</span>
          <strong>{grouping.format(figures.activated)}</strong>
        </div>
        <div className="kit-card referral-stat referral-stat--gold" data-stat="reward">
          <span className="kit-muted">{t("referral.stat.rewardTokens")}</span>
          <strong>{grouping.format(figures.rewardTokens)}</strong>
        </div>
      </div>

      <section className="kit-card referral-card" aria-labelledby="referral-tiers">
        <h2 id="referral-tiers" className="referral-card__title">
          {t("referral.tier.milestones")}
        </h2>
        <p className="referral-tiers__line" data-testid="tier-line">
          <strong>{figures.activated}</strong> {t("referral.tier.activatedSoFar")}
          {" · "}
          {figures.nextTier === null ? (
            <strong>{t("referral.tier.topReached")}</strong>
          ) : (
            <>
              <strong>{figures.remaining}</strong> {t("referral.tier.moreToReach")}{" "}
              <strong>
                {t("referral.tier.invite")} {figures.nextTier}
              </strong>
              {suffix === "" ? null : ` ${suffix}`}
            </>
          )}
        </p>
        <div className="referral-track" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(figures.progress)}>
          <div className="referral-track__fill" style={{ width: `${figures.progress}%` }} />
          {nodes.map((node) => {
            const reached = node.tier === 0 || figures.activated >= node.tier;
            return (
              <div
                key={node.tier}
                className={reached ? "referral-node referral-node--reached" : "referral-node"}
                style={{ left: `${node.at}%` }}
                data-node={node.tier}
                data-reached={reached}
              >
                <span className="referral-node__dot" />
                {node.tier === 0 ? (
                  <>
                    <strong>0</strong>
                    <span className="kit-muted">{t("referral.milestone.start")}</span>
                  </>
                ) : (
                  <>
                    <strong>
                      {t("referral.tier.invite")} {node.tier}
                    </strong>
                    <span className="kit-muted">
                      +{grouping.format(tierReward(node.tier))} {t("referral.tokensUnit")}
                    </span>
                  </>
                )}
              </div>
            );
          })}
        </div>
      </section>
    </>
  );
}
