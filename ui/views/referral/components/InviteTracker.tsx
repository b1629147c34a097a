import { useState } from "react";
import { Button } from "../../../kit/Button";
import type { IconName } from "../../../kit/Icon";
import { Icon } from "../../../kit/Icon";
import type { ReferralText } from "../hooks/useReferralText";
import type { Invite, InviteStatus } from "../model/invites";
import { REWARD_PER_FRIEND, inviteInitials, isActivated } from "../model/invites";

const grouping = new Intl.NumberFormat("en-US");

const STATUS_LOOK: Readonly<Record<InviteStatus, { className: string; icon: IconName }>> = {
  waiting: { className: "wait", icon: "reload" },
  registered: { className: "reg", icon: "person" },
  trial: { className: "trial", icon: "check" },
};

interface InviteTrackerProps {
  t: ReferralText;
  invites: readonly Invite[];
  onAdd(name: string, email: string): void;
  onCycle(invite: Invite): void;
  onRemove(invite: Invite): void;
}

/** The form for a new invite and the table of invites with their statuses and rewards. */
export function InviteTracker({ t, invites, onAdd, onCycle, onRemove }: InviteTrackerProps) {
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const canAdd = name.trim() !== "";
  return (
    <section className="kit-card referral-card" aria-labelledby="referral-invites">
      <h2 id="referral-invites" className="referral-card__title">
        {t("referral.invites.title")}
      </h2>
      {/* The e-mail is optional free text: the engine's own address check would stop the form
          with a bubble in English. */}
      <form
        className="referral-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          if (!canAdd) return;
          onAdd(name, email);
          setName("");
          setEmail("");
        }}
      >
        <input
          className="kit-input"
          value={name}
          placeholder={t("referral.invites.namePlaceholder")}
          aria-label={t("referral.invites.nameAria")}
          onChange={(event) => setName(event.target.value)}
        />
        <input
          className="kit-input"
          type="email"
          value={email}
          placeholder={t("referral.invites.emailPlaceholder")}
          aria-label={t("referral.invites.emailAria")}
          onChange={(event) => setEmail(event.target.value)}
        />
        <Button type="submit" variant="accent" icon="plus" disabled={!canAdd}>
          {t("referral.invites.add")}
        </Button>
      </form>
      <table className="kit-table">
        <thead>
          <tr>
            <th>{t("referral.table.invitee")}</th>
            <th>{t("referral.table.status")}</th>
            <th className="kit-table__num">{t("referral.table.rewardTokens")}</th>
            <th aria-hidden="true" />
          </tr>
        </thead>
        <tbody>
          {invites.length === 0 ? (
            <tr>
              <td colSpan={4} className="referral-table__empty">
                {t("referral.invites.empty")}
              </td>
            </tr>
          ) : (
            invites.map((invite) => {
              const look = STATUS_LOOK[invite.status];
              return (
                <tr key={invite.id} data-invite={invite.id}>
                  <td>
                    <span className="referral-person">
                      <span className="referral-avatar" aria-hidden="true">
                        {inviteInitials(invite.name, invite.email)}
                      </span>
                      <span className="referral-person__words">
                        <strong>{invite.name}</strong>
                        <span className="kit-muted">{invite.email === "" ? "—" : invite.email}</span>
                      </span>
                    </span>
                  </td>
                  <td>
                    <button
                      type="button"
                      className={`referral-status ${look.className}`}
                      title={t("referral.status.changeTitle")}
                      data-status={invite.status}
                      onClick={() => onCycle(invite)}
                    >
                      <Icon name={look.icon} size={12} />
                      {t(`referral.status.${invite.status}`)}
                    </button>
                  </td>
                  <td className="kit-table__num">{isActivated(invite) ? `+${grouping.format(REWARD_PER_FRIEND)}` : "—"}</td>
                  <td className="kit-table__num">
                    <button
                      type="button"
                      className="kit-icon-button referral-remove"
                      title={t("referral.invites.removeTitle")}
                      aria-label={`${t("referral.invites.removeFor")} ${invite.name}`}
                      onClick={() => onRemove(invite)}
                    >
                      <Icon name="trash" size={14} />
                    </button>
                  </td>
                </tr>
              );
            })
          )}
        </tbody>
      </table>
      <p className="kit-muted referral-card__foot">{t("referral.terms.short")}</p>
    </section>
  );
}
