import type { Locale } from "../../../shell/dictionaryTypes";
import type { ReferralText } from "../hooks/useReferralText";
import { historyTime } from "../model/historyDate";
import type { HistoryEntry } from "../model/invites";

const grouping = new Intl.NumberFormat("en-US");

/** Rewards the invite list has earned, newest first. */
export function RewardHistory({ t, locale, entries }: { t: ReferralText; locale: Locale; entries: readonly HistoryEntry[] }) {
  return (
    <section className="kit-card referral-card" aria-labelledby="referral-history">
      <h2 id="referral-history" className="referral-card__title">
        {t("referral.history.title")}
      </h2>
      {entries.length === 0 ? (
        <p className="kit-muted">{t("referral.history.empty")}</p>
      ) : (
        <ol className="referral-history">
          {entries.map((entry, index) => (
            <li key={index} className="referral-history__entry" data-kind={entry.kind}>
              <span className="referral-history__what">
                <span>
                  {entry.kind === "tier" ? (
                    <>
                      <strong>
                        {t("referral.tier.invite")} {entry.tier} {t("referral.history.tierReward")}
                      </strong>
                      {" — "}
                      {t("referral.history.tierMilestone")}
                    </>
                  ) : (
                    <>
                      {t("referral.history.from")} <strong>{entry.name ?? t("referral.history.aFriend")}</strong>
                      {" — "}
                      {t(`referral.status.${entry.status}`).toLocaleLowerCase(locale)}
                    </>
                  )}
                </span>
                <span className="kit-muted referral-history__time">{historyTime(entry.time)}</span>
              </span>
              <span className="referral-history__amount">+{grouping.format(entry.amount)}</span>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
