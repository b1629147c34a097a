import { useState } from "react";
import { SITE_ORIGIN } from "../../cloud/config";
import { saveExport } from "../../export/save";
import { Icon } from "../../kit/Icon";
import { useTimedValue } from "../common/useTimedValue";
import { openExternalUrl } from "../../platform/opener";
import { LockedNotice } from "../../shell/LockedNotice";
import { useNav } from "../../shell/useNav";
import { useStoreLocked } from "../../shell/useStoreLocked";
import { useTokens } from "../../wallet/useTokens";
import { AutoTopupCard } from "./components/AutoTopupCard";
import { Checkout } from "./components/Checkout";
import { PackCards } from "./components/PackCards";
import { PlanCards } from "./components/PlanCards";
import { SupportCards } from "./components/SupportCards";
import { TransactionsCard } from "./components/TransactionsCard";
import { UsageCard } from "./components/UsageCard";
import { useBuyText } from "./hooks/useBuyText";
import type { SampleTransaction } from "./model/catalog";
import { groupDots } from "./model/pricing";
import { receiptFileName, receiptText } from "./model/receipt";
import type { Selection } from "./model/selection";
import { orderLine } from "./model/selection";
import { pricingUrl, siteHostName } from "./model/site";
import "../../kit/surfaces.css";
import "./buy-tokens.css";

type Mode = "oneTime" | "monthly";

/** How long the view's message stays; a newer one replaces it. */
const TOAST_MS = 3_400;

/** Packs and plans, the auto top-up preference, a checkout on the web site, and sample usage and receipts. */
export function BuyTokensView() {
  const t = useBuyText();
  const { navigate } = useNav();
  const { balance } = useTokens();
  const locked = useStoreLocked();
  const [mode, setMode] = useState<Mode>("oneTime");
  const [selection, setSelection] = useState<Selection>(null);
  const [toast, showToast] = useTimedValue<string>(TOAST_MS);

  const switchMode = (next: Mode) => {
    if (next === mode) return;
    setMode(next);
    setSelection(null);
  };

  const pay = () => {
    void openExternalUrl(pricingUrl(SITE_ORIGIN));
    showToast(t("buytoken.toast.openWeb", { host: siteHostName(SITE_ORIGIN) }));
  };

  const saveReceipt = async (row: SampleTransaction, position: number) => {
    const text = receiptText(row, {
      title: t("buytoken.inv.title"),
      sample: t("buytoken.inv.sample"),
      date: t("buytoken.inv.dateLabel"),
      pack: t("buytoken.inv.packLabel"),
      tokens: t("buytoken.inv.tokensLabel"),
      amount: t("buytoken.inv.amountLabel"),
      status: t("buytoken.inv.statusLabel"),
      footer1: t("buytoken.inv.footer1"),
      footer2: t("buytoken.inv.footer2"),
      packName: t(row.packKey),
      statusName: row.status === "paid" ? t("buytoken.paid") : t("buytoken.refunded"),
    });
    const outcome = await saveExport(text, receiptFileName(row.date, position));
    if (outcome.status === "saved") showToast(t("buytoken.toast.receiptSaved"));
    else if (outcome.status === "cancelled") showToast(t("buytoken.toast.saveCancelled"));
    else showToast(outcome.message);
  };

  return (
    <div className="buytoken-view kit-page">
      {/* The auto top-up preference is the one thing this view keeps, and a locked store keeps nothing. */}
      {locked && <LockedNotice layout="strip" />}
      <header className="buytoken-head">
        <div>
          <h1 className="buytoken-head__title">{t("buytoken.title")}</h1>
          <p className="kit-muted">{t("buytoken.subtitle")}</p>
        </div>
        <span className="buytoken-balance" data-testid="buytoken-balance">
          <Icon name="token" size={15} />
          {t("buytoken.balance")}: <strong>{groupDots(balance)}</strong> {t("buytoken.tokens")}
        </span>
      </header>

      <p className="buytoken-note">
        <Icon name="info" size={14} /> {t("buytoken.placeholderNote")}
      </p>

      <section className="buytoken-section">
        <div className="buytoken-section__head">
          <h2 className="buytoken-section__title">{t("buytoken.choosePack")}</h2>
          <div className="buytoken-mode" role="group" aria-label={t("buytoken.choosePack")}>
            {(["oneTime", "monthly"] as const).map((entry) => (
              <button
                key={entry}
                type="button"
                className={entry === mode ? "buytoken-mode__option buytoken-mode__option--on" : "buytoken-mode__option"}
                aria-pressed={entry === mode}
                data-mode={entry}
                onClick={() => switchMode(entry)}
              >
                {t(entry === "oneTime" ? "buytoken.oneTime" : "buytoken.monthly")}
              </button>
            ))}
          </div>
        </div>
        {mode === "oneTime" ? (
          <PackCards t={t} chosen={selection?.kind === "pack" ? selection.pack : null} onChoose={(pack) => setSelection({ kind: "pack", pack })} />
        ) : (
          <PlanCards t={t} chosen={selection?.kind === "plan" ? selection.plan : null} onChoose={(plan) => setSelection({ kind: "plan", plan })} />
        )}
      </section>

      <section className="buytoken-section">
        <h2 className="buytoken-section__title">{t("buytoken.autoTopupTitle")}</h2>
        <AutoTopupCard t={t} />
      </section>

      <section className="buytoken-section">
        {/* Switching between packs and plans clears the selection; the payment tile and an applied code stay. */}
        <Checkout t={t} order={orderLine(selection, t)} onPay={pay} />
        <p className="buytoken-footnote">{t("buytoken.footnoteWallet")}</p>
      </section>

      <section className="buytoken-section">
        <div className="buytoken-section__head">
          <h2 className="buytoken-section__title">{t("buytoken.recentUsage")}</h2>
          <span className="buytoken-tag">{t("buytoken.sampleData")}</span>
        </div>
        <UsageCard t={t} />
      </section>

      <section className="buytoken-section">
        <div className="buytoken-section__head">
          <h2 className="buytoken-section__title">{t("buytoken.txHistory")}</h2>
          <span className="buytoken-tag">{t("buytoken.sampleData")}</span>
        </div>
        <TransactionsCard t={t} onSave={(row, position) => void saveReceipt(row, position)} onViewAll={() => navigate("accounting")} />
      </section>

      <section className="buytoken-section">
        <h2 className="buytoken-section__title">{t("buytoken.supportRefunds")}</h2>
        <SupportCards t={t} onContact={() => navigate("email")} />
      </section>

      {toast !== null && (
        <div className="buytoken-toast" role="status">
          {toast}
        </div>
      )}
    </div>
  );
}
