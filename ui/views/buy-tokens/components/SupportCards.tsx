import { Icon } from "../../../kit/Icon";
import type { BuyText } from "../hooks/useBuyText";

/** Support leads to the mailbox; the refund and FAQ cards only explain. */
export function SupportCards({ t, onContact }: { t: BuyText; onContact(): void }) {
  return (
    <div className="buytoken-support">
      <button type="button" className="kit-card buytoken-panel buytoken-support__card buytoken-support__card--action" onClick={onContact}>
        <Icon name="mail" size={18} />
        <strong>{t("buytoken.contactSupport")}</strong>
        <span className="kit-muted">{t("buytoken.contactSupportDesc")}</span>
      </button>
      <div className="kit-card buytoken-panel buytoken-support__card">
        <Icon name="retry" size={18} />
        <strong>{t("buytoken.requestRefund")}</strong>
        <span className="kit-muted">{t("buytoken.requestRefundDesc")}</span>
      </div>
      <div className="kit-card buytoken-panel buytoken-support__card">
        <Icon name="help" size={18} />
        <strong>{t("buytoken.faq")}</strong>
        <span className="kit-muted">{t("buytoken.faqDesc")}</span>
      </div>
    </div>
  );
}
