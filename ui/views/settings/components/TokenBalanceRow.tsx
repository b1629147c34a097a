import { useNav } from "../../../shell/useNav";
import { useTokens } from "../../../wallet/useTokens";
import { useSettingsText } from "../hooks/useSettingsText";
import { SettingRow } from "./SettingRow";

const grouping = new Intl.NumberFormat("en-US");

/** The wallet's balance (or why there is none to show) and the way to buy more. */
export function TokenBalanceRow() {
  const text = useSettingsText();
  const wallet = useTokens();
  const { navigate } = useNav();
  let balance = (
    <>
      <b>{grouping.format(wallet.balance)}</b> {text("settings.token.unit")}
    </>
  );
  if (wallet.offline) balance = <span className="settings-warn">{text("settings.token.offline")}</span>;
  else if (wallet.loading) balance = <>{text("settings.token.loading")}</>;
  return (
    <SettingRow
      row="token.balance"
      title={
        <>
          {text("settings.token.balance")}
          <span className="settings-balance" data-testid="token-balance">
            {balance}
          </span>
        </>
      }
      description={text("settings.token.desc")}
      control={
        <button type="button" className="pill pill--accent" onClick={() => navigate("buy-token")}>
          {text("settings.token.buy")}
        </button>
      }
    />
  );
}
