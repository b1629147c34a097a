import { useLang } from "../shell/useLang";
import { useNav } from "../shell/useNav";
import { useTokens } from "./useTokens";
import { Icon } from "../kit/Icon";

const grouping = new Intl.NumberFormat("en-US");

/** The title bar's balance pill (opens Buy tokens) and the daily-claim pill beside it. */
export function TokenChip() {
  const { t } = useLang();
  const { navigate } = useNav();
  const wallet = useTokens();
  const buyMore = t("chip.buyMore", "Buy more tokens");
  return (
    <div className="chips">
      <button type="button" className="chip token" title={buyMore} aria-label={buyMore} onClick={() => navigate("buy-token")}>
        <Icon name="token" size={15} />
        <b className="chip__amount">{grouping.format(wallet.balance)}</b>
        <span className="chip__unit">{t("chip.tokens", "tokens")}</span>
      </button>
      {wallet.claimedToday ? (
        <span className="chip claim claim--done" aria-disabled="true">
          <Icon name="check" size={14} />
          {t("chip.claimedToday", "Claimed today")}
        </span>
      ) : (
        <button type="button" className="chip claim" onClick={wallet.claimDaily}>
          <Icon name="gift" size={14} />
          {t("chip.claimToday", "Claim daily tokens")}
        </button>
      )}
    </div>
  );
}
