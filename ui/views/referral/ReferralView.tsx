import { useMemo } from "react";
import { SITE_ORIGIN } from "../../cloud/config";
import { copyToClipboard } from "../../platform/clipboard";
import { openExternalUrl } from "../../platform/opener";
import { LockedNotice } from "../../shell/LockedNotice";
import { useLang } from "../../shell/useLang";
import { useStoreLocked } from "../../shell/useStoreLocked";
import { useTimedValue } from "../common/useTimedValue";
import { HowItWorks, Leaderboard, RewardUses, Terms } from "./components/InfoSections";
import { InviteHero } from "./components/InviteHero";
import { InviteTracker } from "./components/InviteTracker";
import { Progress } from "./components/Progress";
import { RewardHistory } from "./components/RewardHistory";
import { ShareChannels } from "./components/ShareChannels";
import { useInvites } from "./hooks/useInvites";
import { useQrCode } from "./hooks/useQrCode";
import { useReferralCode } from "./hooks/useReferralCode";
import { useReferralText } from "./hooks/useReferralText";
import { inviteLink } from "./model/code";
import { newInvite, nextStatus, referralFigures, rewardHistory } from "./model/invites";
import type { ShareChannel } from "./model/share";
import { INVITE_MESSAGE, shareUrl } from "./model/share";
import "../../kit/surfaces.css";
import "./referral.css";

/** How long "Copied" and "Code copied" stay. */
const COPIED_MS = 1_800;

/** The invite link and code, ways to share them, and the local tracker of invited friends. */
export function ReferralView() {
  const t = useReferralText();
  const { locale } = useLang();
  const locked = useStoreLocked();
  const code = useReferralCode();
  const link = code === null ? null : inviteLink(SITE_ORIGIN, code);
  const qr = useQrCode(link);
  const invites = useInvites();
  const [linkCopied, flashLink] = useTimedValue<true>(COPIED_MS);
  const [codeCopied, flashCode] = useTimedValue<true>(COPIED_MS);

  const figures = useMemo(() => referralFigures(invites.items), [invites.items]);
  const history = useMemo(() => rewardHistory(invites.items), [invites.items]);

  const copyLink = (feedback: boolean) => {
    if (link === null) return;
    void copyToClipboard(link).then((copied) => {
      if (copied && feedback) flashLink(true);
    });
  };

  const copyCode = () => {
    if (code === null) return;
    void copyToClipboard(code).then((copied) => {
      if (copied) flashCode(true);
    });
  };

  const share = (channel: ShareChannel) => {
    if (link === null) return;
    void openExternalUrl(shareUrl(channel, link, INVITE_MESSAGE));
  };

  return (
    <div className="referral-view kit-page">
      {locked && <LockedNotice layout="strip" />}
      <InviteHero
        t={t}
        code={code}
        link={link}
        linkCopied={linkCopied !== null}
        codeCopied={codeCopied !== null}
        onCopyLink={() => copyLink(true)}
        onCopyCode={copyCode}
        onEmail={() => share("email")}
      />
      <Progress t={t} figures={figures} />
      <ShareChannels t={t} qr={qr} onShare={share} onCopy={() => copyLink(false)} />
      <HowItWorks t={t} />
      <InviteTracker
        t={t}
        invites={invites.items}
        onAdd={(name, email) => {
          const invite = newInvite(name, email, Date.now());
          if (invite !== null) invites.add(invite);
        }}
        onCycle={(invite) => invites.update(invite.id, { status: nextStatus(invite.status) })}
        onRemove={(invite) => invites.remove(invite.id)}
      />
      <RewardHistory t={t} locale={locale} entries={history} />
      <Leaderboard t={t} activated={figures.activated} />
      <RewardUses t={t} />
      <Terms t={t} />
    </div>
  );
}
