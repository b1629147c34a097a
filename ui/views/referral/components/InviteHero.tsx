import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import type { ReferralText } from "../hooks/useReferralText";
import { shortCode } from "../model/code";
import { FRIEND_REWARD, REWARD_PER_FRIEND } from "../model/invites";

const grouping = new Intl.NumberFormat("en-US");

interface InviteHeroProps {
  t: ReferralText;
  code: string | null;
  link: string | null;
  linkCopied: boolean;
  codeCopied: boolean;
  onCopyLink(): void;
  onCopyCode(): void;
  onEmail(): void;
}

/** The offer, the invite link with its copy button, and the code chip. */
export function InviteHero({ t, code, link, linkCopied, codeCopied, onCopyLink, onCopyCode, onEmail }: InviteHeroProps) {
  return (
    <header className="referral-hero">
      <span className="kit-solid-badge referral-hero__badge">
        <Icon name="gift" size={13} /> {t("referral.badge")}
      </span>
      <h1 className="referral-hero__title">{t("referral.hero.title")}</h1>
      <p className="referral-hero__desc">
        {t("referral.hero.desc1")} <strong>+{grouping.format(REWARD_PER_FRIEND)} {t("referral.tokensUnit")}</strong>{" "}
        <span className="referral-tag">{t("referral.placeholder")}</span>
        {t("referral.hero.desc2")} <strong>+{grouping.format(FRIEND_REWARD)} {t("referral.tokensUnit")}</strong>{" "}
        <span className="referral-tag">{t("referral.placeholder")}</span>.
      </p>

      <div className="kit-card referral-linkbox">
        <span className="referral-linkbox__label">{t("referral.link.label")}</span>
        <div className="referral-linkbox__row">
          <code className="referral-linkbox__link" data-testid="invite-link">
            {link ?? t("referral.link.creating")}
          </code>
          <Button variant="accent" icon={linkCopied ? "check" : "copy"} disabled={link === null} onClick={onCopyLink}>
            {linkCopied ? t("referral.copied") : t("referral.copy")}
          </Button>
        </div>
        <div className="referral-linkbox__row referral-linkbox__row--small">
          <button
            type="button"
            className="referral-code"
            title="Click to copy code"
            aria-label="Copy referral code"
            data-testid="referral-code"
            onClick={onCopyCode}
          >
            {codeCopied ? (
              <>
                <Icon name="check" size={12} /> {t("referral.code.copied")}
              </>
            ) : (
              <>
                {t("referral.code.label")} <strong>{code === null ? "…" : shortCode(code)}</strong>
              </>
            )}
          </button>
          <span className="kit-muted">{t("referral.shareVia")}</span>
          <Button size="sm" icon="mail" aria-label="Share via Email" onClick={onEmail}>
            Email
          </Button>
          <Button size="sm" icon="copy" onClick={onCopyLink}>
            {t("referral.copyLink")}
          </Button>
        </div>
      </div>
    </header>
  );
}
