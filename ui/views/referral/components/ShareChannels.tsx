import type { IconName } from "../../../kit/Icon";
import { Icon } from "../../../kit/Icon";
import type { ReferralText } from "../hooks/useReferralText";
import type { ShareChannel } from "../model/share";

/** Brand names read the same in every language; the accessible names are fixed English. */
const TILES: readonly { channel: ShareChannel | "copy"; label: string; name: string; icon: IconName }[] = [
  { channel: "facebook", label: "Facebook", name: "Share on Facebook", icon: "people" },
  { channel: "x", label: "X (Twitter)", name: "Share on X (Twitter)", icon: "send" },
  { channel: "whatsapp", label: "WhatsApp", name: "Share on WhatsApp", icon: "chat" },
  { channel: "email", label: "Email", name: "Share via Email", icon: "mail" },
  { channel: "copy", label: "", name: "Copy link", icon: "copy" },
];

interface ShareChannelsProps {
  t: ReferralText;
  qr: string | null;
  onShare(channel: ShareChannel): void;
  onCopy(): void;
}

/** The QR code of the invite link and one tile per channel. */
export function ShareChannels({ t, qr, onShare, onCopy }: ShareChannelsProps) {
  return (
    <section className="kit-card referral-card referral-channels" aria-labelledby="referral-channels">
      <h2 id="referral-channels" className="referral-card__title">
        {t("referral.channels.title")}
      </h2>
      <div className="referral-channels__body">
        <figure className="referral-qr">
          {qr === null ? (
            <div className="referral-qr__wait">{t("referral.qr.generating")}</div>
          ) : (
            <img className="referral-qr__image" src={qr} alt={t("referral.qr.caption")} data-testid="referral-qr" />
          )}
          <figcaption className="kit-muted">{t("referral.qr.caption")}</figcaption>
        </figure>
        <div className="referral-tiles">
          {TILES.map((tile) => {
            const act = () => (tile.channel === "copy" ? onCopy() : onShare(tile.channel));
            return (
              <button
                key={tile.channel}
                type="button"
                className="referral-tile"
                aria-label={tile.name}
                data-channel={tile.channel}
                onClick={act}
              >
                <Icon name={tile.icon} size={18} />
                <span>{tile.channel === "copy" ? t("referral.copyLink") : tile.label}</span>
              </button>
            );
          })}
        </div>
      </div>
    </section>
  );
}
