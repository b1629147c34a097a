import { useEffect, useId, useState } from "react";
import type { BuyText } from "../hooks/useBuyText";
import { useAutoTopup } from "../hooks/useAutoTopup";
import { leaveThreshold, stepThreshold, typeThreshold } from "../model/autoTopup";
import type { TopUpPack } from "../model/catalog";
import { TOP_UP_PACKS } from "../model/catalog";

/** The stored auto top-up preference: a switch, and while on the threshold and the pack. */
export function AutoTopupCard({ t }: { t: BuyText }) {
  const [preference, change] = useAutoTopup();
  const [text, setText] = useState(String(preference.threshold));
  const [editing, setEditing] = useState(false);
  const packId = useId();

  // The field follows the stored threshold, except while the user is typing in it.
  useEffect(() => {
    if (!editing) setText(String(preference.threshold));
  }, [preference.threshold, editing]);

  const setThreshold = (threshold: number) => {
    if (threshold !== preference.threshold) change((current) => ({ ...current, threshold }));
  };

  return (
    <div className="kit-card buytoken-panel buytoken-topup">
      <div className="buytoken-topup__row">
        <div className="buytoken-topup__words">
          <p className="buytoken-topup__title">{t("buytoken.autoTopupWhenLow")}</p>
          <p className="kit-muted">
            {t("buytoken.autoTopupDescPre")} <strong>{t("buytoken.autoTopupDescBold")}</strong>.
          </p>
        </div>
        <button
          type="button"
          role="switch"
          aria-checked={preference.on}
          aria-label="Enable auto top-up"
          className="kit-switch"
          onClick={() => change((current) => ({ ...current, on: !current.on }))}
        >
          <span className="kit-switch__knob" />
        </button>
      </div>
      {preference.on && (
        <div className="buytoken-topup__row buytoken-topup__settings">
          <label className="buytoken-topup__threshold">
            <span>{t("buytoken.whenBelow")}</span>
            <input
              className="kit-input buytoken-topup__input"
              type="text"
              role="spinbutton"
              inputMode="numeric"
              aria-valuemin={0}
              aria-valuenow={preference.threshold}
              aria-label="Auto top-up threshold (tokens)"
              value={text}
              onFocus={() => setEditing(true)}
              onChange={(event) => {
                const next = typeThreshold(event.target.value, preference.threshold);
                setText(next.text);
                setThreshold(next.threshold);
              }}
              onKeyDown={(event) => {
                if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
                event.preventDefault();
                const next = stepThreshold(preference.threshold, event.key === "ArrowUp" ? 1 : -1);
                setText(String(next));
                setThreshold(next);
              }}
              onBlur={(event) => {
                const next = leaveThreshold(event.target.value, preference.threshold);
                setEditing(false);
                setText(next.text);
                setThreshold(next.threshold);
              }}
            />
            <span>{t("buytoken.tokens")}</span>
          </label>
          <label className="buytoken-topup__pack" htmlFor={packId}>
            <span>{t("buytoken.autoTopupPack")}</span>
            <select
              id={packId}
              className="kit-input kit-select"
              value={preference.pack}
              onChange={(event) => {
                const pack = TOP_UP_PACKS.find((choice) => choice === event.target.value);
                if (pack !== undefined) change((current) => ({ ...current, pack: pack satisfies TopUpPack }));
              }}
            >
              {TOP_UP_PACKS.map((pack) => (
                <option key={pack} value={pack}>
                  {pack.replace("tokens", t("buytoken.tokens"))}
                </option>
              ))}
            </select>
          </label>
        </div>
      )}
    </div>
  );
}
