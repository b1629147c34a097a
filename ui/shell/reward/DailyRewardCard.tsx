import { useLang } from "../useLang";
import { sparkles } from "./sparkles";
import { useRewardCard } from "./useRewardCard";
import "./reward.css";
import { Icon } from "../../kit/Icon";

const grouping = new Intl.NumberFormat("en-US");

/** A short celebration under the token chip whenever the wallet grants the daily tokens. */
export function DailyRewardCard() {
  const { t } = useLang();
  const { shown, dismiss } = useRewardCard();
  const dismissLabel = t("reward.dismiss", "Dismiss");
  // The live region stays in the page so that each card that appears in it is announced.
  return (
    <div className="reward-live" role="status" aria-live="polite">
      {shown !== null && (
        <div key={shown.seq} className="reward-card" data-reward-seq={shown.seq}>
          {sparkles.map((star) => (
            <span
              key={`${star.x}-${star.y}`}
              className="reward-card__sparkle"
              aria-hidden="true"
              style={{ left: `${star.x}%`, top: `${star.y}%`, fontSize: star.size, animationDelay: `${star.delay}s` }}
            >
              ✦
            </span>
          ))}
          <button type="button" className="reward-card__close" aria-label={dismissLabel} title={dismissLabel} onClick={dismiss}>
            ×
          </button>
          <span className="reward-card__icon">
            <Icon name="gift" size={22} />
          </span>
          <div className="reward-card__text">
            <b className="reward-card__amount">+{grouping.format(shown.amount)}</b>
            <span className="reward-card__label">{t("reward.dailyFree", "Daily free tokens")}</span>
          </div>
        </div>
      )}
    </div>
  );
}
