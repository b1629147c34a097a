import { useState } from "react";
import { saveExport } from "../../../export/save";
import { isDesktop } from "../../../platform/host";
import { logActivity } from "../model/activityLog";
import { RECOVERY_CODE_FILE_NAME, recoveryCodeFileText } from "../model/backupFiles";
import { copySecretToClipboard } from "../model/clipboard";
import { useSettingsText } from "../hooks/useSettingsText";
import { useTransientNote } from "../hooks/useTransientNote";
import { StatusNote } from "./StatusNote";
import { Dialog } from "../../../kit/Dialog";

interface RecoveryCodeDialogProps {
  code: string;
  /** Called by Done; the caller forgets the code. */
  onDone: () => void;
}

/**
 * Shows the recovery code once. It cannot be dismissed except by Done, which waits for the
 * user to confirm the code is saved. The code goes only to the clipboard (cleared after a minute
 * if still there) or the chosen file (readable by its owner only).
 */
export function RecoveryCodeDialog({ code, onDone }: RecoveryCodeDialogProps) {
  const text = useSettingsText();
  const [acknowledged, setAcknowledged] = useState(false);
  const [note, showNote] = useTransientNote();

  const copy = async () => {
    if (await copySecretToClipboard(code)) showNote(text("settings.enc.rc.copied"));
    else showNote(text("settings.enc.rc.copyFail"), true);
  };

  const save = async () => {
    const content = recoveryCodeFileText(
      {
        heading: text("settings.enc.rc.file.h1"),
        note: text("settings.enc.rc.file.note"),
        label: text("settings.enc.rc.file.label"),
        created: text("settings.enc.rc.file.created"),
      },
      code,
      new Date(),
    );
    // The one secret that opens everything: the file is made readable by its owner only.
    const saved = await saveExport(content, RECOVERY_CODE_FILE_NAME, { secret: true });
    if (saved.status === "cancelled") {
      showNote(text(isDesktop ? "settings.picker.cancelled" : "settings.picker.desktopOnly"), true);
      return;
    }
    // The user must not take a refused write for a saved code, nor for their own cancel.
    if (saved.status === "failed") {
      showNote(text("settings.enc.rc.saveFail", { reason: saved.message }), true);
      return;
    }
    void logActivity("Saved the encryption recovery code to a file");
    showNote(text("settings.enc.rc.saved", { path: saved.path }));
  };

  const done = () => {
    setAcknowledged(false);
    onDone();
  };

  return (
    <Dialog title={text("settings.enc.rc.title")} width={520} className="settings-modal settings-rc">
      <p className="settings-modal__body">{text("settings.enc.rc.intro")}</p>
      <div className="settings-rc__code" data-testid="recovery-code-shown">
        {code}
      </div>
      <p className="settings-rc__warn">{text("settings.enc.rc.warn")}</p>
      <div className="settings-modal__row">
        <button type="button" className="pill" onClick={() => void copy()}>
          {text("settings.enc.rc.copy")}
        </button>
        <button type="button" className="pill" onClick={() => void save()}>
          {text("settings.enc.rc.save")}
        </button>
      </div>
      <StatusNote note={note} />
      <div className="settings-modal__actions settings-modal__actions--split">
        <label className="settings-check">
          <input type="checkbox" checked={acknowledged} onChange={(event) => setAcknowledged(event.target.checked)} />
          {text("settings.enc.rc.ack")}
        </label>
        <button type="button" className="pill pill--accent" disabled={!acknowledged} onClick={done}>
          {text("settings.enc.rc.done")}
        </button>
      </div>
    </Dialog>
  );
}
