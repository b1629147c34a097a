import type { ReactNode } from "react";
import type { IconName } from "../../../kit/Icon";
import { Icon } from "../../../kit/Icon";
import type { ReferralTextKey } from "../dictionary";
import type { ReferralText } from "../hooks/useReferralText";
import { SAMPLE_REFERRERS, SAMPLE_SELF } from "../model/leaderboard";

const grouping = new Intl.NumberFormat("en-US");

export function HowItWorks({ t }: { t: ReferralText }) {
  const steps = [1, 2, 3] as const;
  return (
    <section className="kit-card referral-card" aria-labelledby="referral-how">
      <h2 id="referral-how" className="referral-card__title">
        {t("referral.how.title")}
      </h2>
      <ol className="referral-steps">
        {steps.map((step) => (
          <li key={step} className="referral-step">
            <span className="referral-step__number">0{step}</span>
            <strong>{t(`referral.how.s${step}.t`)}</strong>
            <span className="kit-muted">{t(`referral.how.s${step}.d`)}</span>
          </li>
        ))}
      </ol>
    </section>
  );
}

export function Leaderboard({ t, activated }: { t: ReferralText; activated: number }) {
  const row = (rank: ReactNode, initials: string, name: ReactNode, friends: number, mine: boolean) => (
    <li className={mine ? "referral-leader referral-leader--me" : "referral-leader"}>
      <span className="referral-leader__rank">{rank}</span>
      <span className="referral-avatar" aria-hidden="true">
        {initials}
      </span>
      <span className="referral-leader__name">{name}</span>
      <span className="referral-leader__count">
        <strong>{grouping.format(friends)}</strong> {t("referral.friendsUnit")}
      </span>
    </li>
  );
  return (
    <section className="kit-card referral-card" aria-labelledby="referral-leaders">
      <h2 id="referral-leaders" className="referral-card__title">
        {t("referral.leaderboard.title")} <span className="referral-tag">{t("referral.placeholder")}</span>
      </h2>
      <p className="kit-muted">{t("referral.leaderboard.note")}</p>
      <ol className="referral-leaders" data-testid="leaderboard">
        {SAMPLE_REFERRERS.map((referrer, index) => (
          <li key={referrer.name} className="referral-leaders__slot">
            {row(
              index < 3 ? (
                <span className={`referral-medal referral-medal--${index + 1}`}>
                  <Icon name="medal" size={20} label={`${index + 1}`} />
                </span>
              ) : (
                index + 1
              ),
              referrer.initials,
              referrer.name,
              referrer.friends,
              false,
            )}
          </li>
        ))}
        <li className="referral-leaders__slot" data-testid="leaderboard-you">
          {row(
            <span title={t("referral.leaderboard.rankTitle")}>—</span>,
            SAMPLE_SELF.initials,
            <>
              {SAMPLE_SELF.name} <span className="referral-tag referral-tag--you">{t("referral.leaderboard.you")}</span>
            </>,
            activated,
            true,
          )}
        </li>
      </ol>
    </section>
  );
}

const USES: readonly { icon: IconName; title: ReferralTextKey; text: ReferralTextKey }[] = [
  { icon: "chat", title: "referral.redeem.c1.t", text: "referral.redeem.c1.d" },
  { icon: "megaphone", title: "referral.redeem.c2.t", text: "referral.redeem.c2.d" },
  { icon: "ledger", title: "referral.redeem.c3.t", text: "referral.redeem.c3.d" },
];

export function RewardUses({ t }: { t: ReferralText }) {
  return (
    <section className="kit-card referral-card" aria-labelledby="referral-uses">
      <h2 id="referral-uses" className="referral-card__title">
        {t("referral.redeem.title")}
      </h2>
      <div className="referral-uses">
        {USES.map((use) => (
          <div key={use.title} className="referral-use">
            <Icon name={use.icon} size={18} />
            <strong>{t(use.title)}</strong>
            <span className="kit-muted">{t(use.text)}</span>
          </div>
        ))}
      </div>
    </section>
  );
}

const TERMS: readonly { item: 1 | 2 | 3 | 4 | 5; icon: IconName }[] = [
  { item: 1, icon: "mail" },
  { item: 2, icon: "token" },
  { item: 3, icon: "padlock" },
  { item: 4, icon: "spark" },
  { item: 5, icon: "reload" },
];

export function Terms({ t }: { t: ReferralText }) {
  return (
    <section className="kit-card referral-card" aria-labelledby="referral-terms">
      <h2 id="referral-terms" className="referral-card__title">
        {t("referral.terms.title")}
      </h2>
      <ul className="referral-terms">
        {TERMS.map(({ item, icon }) => (
          <li key={item}>
            <Icon name={icon} size={15} />
            <span>
              <strong>{t(`referral.terms.i${item}.label`)}</strong> {t(`referral.terms.i${item}.a`)}
              <strong>{t(`referral.terms.i${item}.b`)}</strong>
              {item === 5 && (
                <>
                  {" "}
                  <span className="referral-tag">{t("referral.placeholder")}</span>
                </>
              )}
              {t(`referral.terms.i${item}.c`)}
            </span>
          </li>
        ))}
        <li>
          <Icon name="info" size={15} />
          <span>
            <strong>{t("referral.terms.i6.label")}</strong> {t("referral.terms.i6.a")}
          </span>
        </li>
      </ul>
    </section>
  );
}
