import { Icon } from "../../../kit/Icon";
import type { BuyText } from "../hooks/useBuyText";
import type { TokenPack } from "../model/catalog";
import { PACKS } from "../model/catalog";
import { groupDots, pricePerMillion } from "../model/pricing";

interface PackCardsProps {
  t: BuyText;
  chosen: TokenPack | null;
  onChoose(pack: TokenPack): void;
}

/** The one-time packs; each whole card is a button. */
export function PackCards({ t, chosen, onChoose }: PackCardsProps) {
  return (
    <div className="buytoken-grid" role="group" aria-label={t("buytoken.oneTime")}>
      {PACKS.map((pack) => {
        const selected = chosen === pack;
        const classes = ["kit-card", "buytoken-card", pack.highlighted ? "buytoken-card--highlight" : "", selected ? "buytoken-card--selected" : ""];
        return (
          <button
            key={pack.tokens}
            type="button"
            className={classes.filter(Boolean).join(" ")}
            aria-pressed={selected}
            data-pack={pack.tokens}
            onClick={() => onChoose(pack)}
          >
            <span className="buytoken-card__top">
              {pack.badge !== undefined && (
                <span className="kit-solid-badge">{pack.badge.key !== undefined ? t(pack.badge.key) : pack.badge.text}</span>
              )}
              {selected && (
                <span className="buytoken-card__check" aria-hidden="true">
                  <Icon name="check" size={14} />
                </span>
              )}
            </span>
            <span className="buytoken-card__amount">
              <strong>{groupDots(pack.tokens)}</strong> {t("buytoken.tokens")}
            </span>
            <span className="buytoken-card__price">S${groupDots(pack.price)}</span>
            <span className="buytoken-card__unit">
              ≈ S${groupDots(pricePerMillion(pack.price, pack.tokens))} / {t("buytoken.per1mTokens")}
            </span>
            {pack.save !== undefined && <span className="buytoken-card__save">{t(pack.save.key)}</span>}
            <span className={selected ? "pill pill--accent buytoken-card__action" : "pill buytoken-card__action"}>
              {selected ? t("buytoken.selected") : t("buytoken.select")}
            </span>
          </button>
        );
      })}
    </div>
  );
}
