import type { KeyboardEvent } from "react";
import { useState } from "react";
import { useSettingsText } from "../hooks/useSettingsText";
import { Dialog } from "../../../kit/Dialog";
import { TextField } from "../../../kit/TextField";

interface BackupPasswordDialogProps {
  title: string;
  intro: string;
  okLabel: string;
  /** Ask for the password twice (when making a backup). */
  confirm: boolean;
  busy: boolean;
  /** The caller's failure line. */
  error: string | null;
  onSubmit: (password: string) => void;
  onCancel: () => void;
}

/**
 * Asks for a backup's password. The password lives only in this dialog's fields until it is
 * handed to the caller; the fields start empty each time the dialog opens.
 */
export function BackupPasswordDialog({ title, intro, okLabel, confirm, busy, error, onSubmit, onCancel }: BackupPasswordDialogProps) {
  const text = useSettingsText();
  const [password, setPassword] = useState("");
  const [again, setAgain] = useState("");
  const [refusal, setRefusal] = useState<string | null>(null);

  const submit = () => {
    if (busy) return;
    if (password === "") {
      setRefusal(text("settings.backup.pw.required"));
      return;
    }
    // A new backup needs a real password; opening one takes whatever it was made with.
    if (confirm && password.trim() === "") {
      setRefusal(text("settings.backup.pw.blank"));
      return;
    }
    if (confirm && password !== again) {
      setRefusal(text("settings.backup.pw.mismatch"));
      return;
    }
    setRefusal(null);
    onSubmit(password);
  };
  const enterSubmits = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      submit();
    }
  };
  const shownError = refusal ?? error;

  return (
    <Dialog title={title} onDismiss={busy ? undefined : onCancel} className="settings-modal settings-pw">
      <p className="settings-modal__body">{intro}</p>
      <p className="settings-rc__warn">{text("settings.backup.pw.warn")}</p>
      <TextField
        className="settings-modal__field"
        label={text("settings.backup.pw.ph")}
        hideLabel
        type="password"
        value={password}
        placeholder={text("settings.backup.pw.ph")}
        autoComplete="off"
        disabled={busy}
        onChange={setPassword}
        onKeyDown={confirm ? undefined : enterSubmits}
      />
      {confirm && (
        <TextField
          className="settings-modal__field"
          label={text("settings.backup.pw.ph2")}
          hideLabel
          type="password"
          value={again}
          placeholder={text("settings.backup.pw.ph2")}
          autoComplete="off"
          disabled={busy}
          onChange={setAgain}
          onKeyDown={enterSubmits}
        />
      )}
      {shownError !== null && (
        <p className="settings-note settings-note--error" role="alert">
          {shownError}
        </p>
      )}
      <div className="settings-modal__actions">
        <button type="button" className="pill" disabled={busy} onClick={onCancel}>
          {text("common.cancel")}
        </button>
        <button type="button" className="pill pill--accent" disabled={busy} onClick={submit}>
          {busy ? text("settings.backup.working") : okLabel}
        </button>
      </div>
    </Dialog>
  );
}
