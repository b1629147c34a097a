import type { Counterparty } from "../model/ledger";
import { initialsOf } from "../model/ledger";
import { signedDong } from "../model/money";
import type { AccountingText } from "../hooks/useAccountingText";
import "../../../kit/surfaces.css";

/** The four parties with the largest net flow, over all entries. */
export function PartiesCard({ parties, t }: { parties: readonly Counterparty[]; t: AccountingText }) {
  return (
    <section className="accounting-card accounting-parties" data-testid="accounting-parties">
      <header className="accounting-card__head">
        <h3>{t("accounting.parties.title")}</h3>
        <span className="accounting-card__sub">{t("accounting.parties.balances")}</span>
      </header>
      {parties.length === 0 ? (
        <p className="accounting-muted">{t("accounting.parties.empty")}</p>
      ) : (
        <ul className="accounting-parties__list">
          {parties.map((party) => {
            const customer = party.net >= 0n;
            return (
              <li key={party.party} className="accounting-party" title={t("accounting.parties.netHint")}>
                <span className="kit-icon-tile accounting-party__avatar" aria-hidden="true">
                  {initialsOf(party.party)}
                </span>
                <span className="accounting-party__text">
                  <span className="accounting-party__name">{party.party}</span>
                  <span className="accounting-party__meta">
                    <span className={`accounting-pill ${customer ? "accounting-pill--in" : "accounting-pill--out"}`}>
                      {customer ? t("accounting.parties.customer") : t("accounting.parties.supplier")}
                    </span>
                    {customer ? t("accounting.parties.netIn") : t("accounting.parties.netOut")} · {party.count} {t("accounting.kpi.documents")}
                  </span>
                </span>
                <span className={`accounting-party__net ${customer ? "accounting-in" : "accounting-out"}`}>{signedDong(party.net, customer)}</span>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
