import { useState } from "react";
import { turnOnEncryption } from "../../../data/encryptionSwitch";
import { DataLayerError } from "../../../data/errors";
import { isDesktop } from "../../../platform/host";
import { logActivity } from "../model/activityLog";
import { forgetRecoveryCode, holdRecoveryCode } from "../model/heldRecoveryCode";
import { failureText } from "../model/backupFiles";
import type { EncState } from "../hooks/useEncStatus";
import { useSettingsText } from "../hooks/useSettingsText";
import { useHeldRecoveryCode } from "../hooks/useHeldRecoveryCode";
import { useStillShown } from "../hooks/useStillShown";
import { useTransientNote } from "../hooks/useTransientNote";
import { RecoveryCodeDialog } from "./RecoveryCodeDialog";
import { SettingRow } from "./SettingRow";
import { StatusNote } from "./StatusNote";
import { UnlockForm } from "./UnlockForm";
import { useConfirm } from "../../../kit/useConfirm";
import { useNav } from "../../../shell/useNav";

interface EncryptionRowProps {
  /** As the data layer uses it; null while the first answer is awaited. */
  state: EncState | null;
  reread: () => Promise<void>;
  /** The host's sentence about an unfinished encrypted file it set aside at start. */
  notice?: string | null;
}

const pillKey = { off: "settings.enc.state.off", on: "settings.enc.state.on", locked: "settings.enc.state.locked" } as const;
const descKey = { off: "settings.enc.desc.off", on: "settings.enc.desc.on", locked: "settings.enc.desc.locked" } as const;

/** At-rest encryption: turn it on (showing the recovery code once), or unlock a locked machine. */
export function EncryptionRow({ state, reread, notice = null }: EncryptionRowProps) {
  const text = useSettingsText();
  const confirm = useConfirm();
  const [working, setWorking] = useState(false);
  const { navigate } = useNav();
  const code = useHeldRecoveryCode("turn-on");
  const [error, showError, clearError] = useTransientNote();
  const shown = useStillShown();

  const turnOn = async () => {
    const sure = await confirm({
      title: text("settings.enc.confirmTitle"),
      message: <EncryptionConsequences />,
      confirmLabel: text("settings.enc.confirmOk"),
      cancelLabel: text("common.cancel"),
    });
    if (!sure) return;
    setWorking(true);
    clearError();
    let recoveryCode: string;
    try {
      recoveryCode = await turnOnEncryption();
    } catch (reason) {
      // The map as the views were given it is not the whole map: encrypting it would lose the rest.
      const notRead = reason instanceof DataLayerError && reason.code === "not-read";
      showError(
        notRead
          ? text("settings.enc.notRead", { reason: reason.message })
          : `${text("settings.enc.failed")} ${failureText(reason)}`,
        true,
      );
      setWorking(false);
      return;
    }
    // Nothing below can fail: the code must reach the user once it exists.
    await logActivity("Turned on at-rest encryption");
    await reread();
    setWorking(false);
    holdRecoveryCode("turn-on", recoveryCode);
    // Left while the host worked: Settings comes back with the code, which cannot be shown later.
    if (!shown.current) navigate("settings");
  };

  const finish = () => {
    forgetRecoveryCode();
    void reread();
  };

  const title = (
    <>
      {text("settings.enc.title")}
      {state !== null && (
        <span className={`pill pill--enc-${state}`} data-testid="enc-state">
          {text(pillKey[state])}
        </span>
      )}
    </>
  );
  const turnOnButton = state === "off" && (
    <button
      type="button"
      className="pill pill--accent"
      disabled={!isDesktop || working}
      title={isDesktop ? undefined : text("settings.picker.desktopOnlyShort")}
      onClick={() => void turnOn()}
    >
      {text(working ? "settings.enc.working" : "settings.enc.turnOn")}
    </button>
  );

  return (
    <SettingRow
      row="encryption"
      title={title}
      description={text(state === null ? "settings.enc.checking" : descKey[state])}
      control={turnOnButton || undefined}
    >
      {notice !== null && (
        <p className="settings-note" role="status" data-testid="enc-notice">
          {notice}
        </p>
      )}
      {state === "locked" && <UnlockForm />}
      <StatusNote note={error} />
      {code !== null && <RecoveryCodeDialog code={code} onDone={finish} />}
    </SettingRow>
  );
}

function EncryptionConsequences() {
  const text = useSettingsText();
  const parts = [
    ["settings.enc.confirm.protects.h", "settings.enc.confirm.protects.b"],
    ["settings.enc.confirm.notprotect.h", "settings.enc.confirm.notprotect.b"],
    ["settings.enc.confirm.nobackdoor.h", "settings.enc.confirm.nobackdoor.b"],
  ] as const;
  return (
    <div className="settings-enc-confirm">
      {parts.map(([heading, body]) => (
        <div key={heading}>
          <h3>{text(heading)}</h3>
          <p>{text(body)}</p>
        </div>
      ))}
      <p className="settings-enc-confirm__next">{text("settings.enc.confirm.next")}</p>
    </div>
  );
}
