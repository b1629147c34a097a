import { useState } from "react";
import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import type { BuyText } from "../hooks/useBuyText";
import type { PaymentMethodId } from "../model/catalog";
import { PAYMENT_METHODS } from "../model/catalog";
import type { PromoResult } from "../model/pricing";
import { checkPromo, groupDots, orderTotal } from "../model/pricing";
import type { OrderLine } from "../model/selection";

interface CheckoutProps {
  t: BuyText;
  order: OrderLine | null;
  onPay(): void;
}

/** Payment tiles on the left, the order summary with the local promo codes on the right. */
export function Checkout({ t, order, onPay }: CheckoutProps) {
  const [method, setMethod] = useState<PaymentMethodId>("card");
  const [promoText, setPromoText] = useState("");
  const [promo, setPromo] = useState<PromoResult>({ kind: "none" });
  const methodLabel = PAYMENT_METHODS.find((entry) => entry.id === method)?.label ?? "";
  const totals = order === null ? null : orderTotal(order.base, promo);

  return (
    <div className="buytoken-checkout">
      <div className="kit-card buytoken-panel">
        <h3 className="buytoken-panel__title">{t("buytoken.paymentMethods")}</h3>
        <div className="buytoken-methods">
          {PAYMENT_METHODS.map((entry) => (
            <button
              key={entry.id}
              type="button"
              className={entry.id === method ? "buytoken-method buytoken-method--on" : "buytoken-method"}
              aria-pressed={entry.id === method}
              onClick={() => setMethod(entry.id)}
            >
              {entry.label}
            </button>
          ))}
        </div>
        <p className="kit-muted">{t("buytoken.stripeNote")}</p>
        <h3 className="buytoken-panel__title">{t("buytoken.savedCards")}</h3>
        <p className="kit-muted">{t("buytoken.noSavedCards")}</p>
        <Button size="sm" icon="plus" disabled>
          {t("buytoken.addCard")}
        </Button>
      </div>
      <div className="kit-card buytoken-panel buytoken-summary" data-testid="order-summary">
        <h3 className="buytoken-panel__title">{t("buytoken.orderSummary")}</h3>
        {order === null || totals === null ? (
          <p className="kit-muted">{t("buytoken.summaryEmpty")}</p>
        ) : (
          <>
            <dl className="buytoken-summary__rows">
              <div>
                <dt>{t("buytoken.selectedPack")}</dt>
                <dd data-testid="summary-pack">{order.packText}</dd>
              </div>
              <div>
                <dt>{t("buytoken.tokensReceived")}</dt>
                <dd>{order.tokensText}</dd>
              </div>
              <div>
                <dt>{t("buytoken.paymentMethod")}</dt>
                <dd>{methodLabel}</dd>
              </div>
            </dl>
            <form
              className="buytoken-promo"
              onSubmit={(event) => {
                event.preventDefault();
                setPromo(checkPromo(promoText));
              }}
            >
              <input
                className="kit-input"
                value={promoText}
                placeholder={t("buytoken.enterPromo")}
                aria-label={t("buytoken.enterPromo")}
                onChange={(event) => setPromoText(event.target.value)}
              />
              <Button type="submit">{t("buytoken.apply")}</Button>
            </form>
            <p className="kit-muted">{t("buytoken.promoNote")}</p>
            {promo.kind === "applied" && (
              <p className="buytoken-promo__ok" role="status" data-testid="promo-result">
                <Icon name="check" size={13} /> {t("buytoken.promoAppliedPre")} <strong>{promo.code}</strong> {t("buytoken.promoAppliedMid")}{" "}
                {promo.percent}
                {t("buytoken.promoAppliedSuf")}
              </p>
            )}
            {promo.kind === "invalid" && (
              <p className="buytoken-promo__bad" role="alert">
                {t("buytoken.promoInvalid")}
              </p>
            )}
            <dl className="buytoken-summary__rows">
              {promo.kind === "applied" && (
                <div>
                  <dt>
                    {t("buytoken.discount")} ({promo.code} −{promo.percent}%)
                  </dt>
                  <dd data-testid="summary-discount">− {groupDots(totals.discount)} S$</dd>
                </div>
              )}
              <div className="buytoken-summary__total">
                <dt>{t("buytoken.total")}</dt>
                <dd data-testid="summary-total">S${groupDots(totals.total)}</dd>
              </div>
            </dl>
            <Button variant="accent" className="buytoken-pay" onClick={onPay}>
              {t("buytoken.pay")}
            </Button>
          </>
        )}
      </div>
    </div>
  );
}
