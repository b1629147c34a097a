import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import type { BuyText } from "../hooks/useBuyText";
import type { SampleTransaction } from "../model/catalog";
import { SAMPLE_TRANSACTIONS } from "../model/catalog";
import { groupDots } from "../model/pricing";

interface TransactionsCardProps {
  t: BuyText;
  onSave(row: SampleTransaction, position: number): void;
  onViewAll(): void;
}

/** The sample purchases, each with a receipt that saves as a text file. */
export function TransactionsCard({ t, onSave, onViewAll }: TransactionsCardProps) {
  return (
    <div className="kit-card buytoken-panel">
      <table className="kit-table">
        <thead>
          <tr>
            <th>{t("buytoken.th.date")}</th>
            <th>{t("buytoken.th.pack")}</th>
            <th>{t("buytoken.th.token")}</th>
            <th className="kit-table__num">{t("buytoken.th.amount")}</th>
            <th>{t("buytoken.th.status")}</th>
            <th className="kit-table__num">{t("buytoken.th.invoice")}</th>
          </tr>
        </thead>
        <tbody>
          {SAMPLE_TRANSACTIONS.map((row, index) => (
            <tr key={`${row.date}-${index}`} data-row={index + 1}>
              <td>{row.date}</td>
              <td>{t(row.packKey)}</td>
              <td>+{groupDots(row.tokens)}</td>
              <td className="kit-table__num">S${groupDots(row.amount)}</td>
              <td>
                {row.status === "paid" ? (
                  <span className="buytoken-status buytoken-status--paid">
                    <Icon name="check" size={12} /> {t("buytoken.paid")}
                  </span>
                ) : (
                  <span className="buytoken-status">{t("buytoken.refunded")}</span>
                )}
              </td>
              <td className="kit-table__num">
                <Button size="sm" variant="ghost" icon="download" onClick={() => onSave(row, index + 1)}>
                  {t("buytoken.saveBtn")}
                </Button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <div className="buytoken-table__foot">
        <span className="kit-muted">
          {t("buytoken.showingPre")} {SAMPLE_TRANSACTIONS.length} {t("buytoken.showingSuf")}
        </span>
        <button type="button" className="buytoken-link" onClick={onViewAll}>
          {t("buytoken.viewAllAccounting")}
        </button>
      </div>
    </div>
  );
}
