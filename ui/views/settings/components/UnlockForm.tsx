import { useEffect, useRef, useState } from "react";
import { resetEncryptedStateCache } from "../../../data/encryptedState";
import { TextField } from "../../../kit/TextField";
import { encUnlockRecovery } from "../../../platform/enc";
import { failureText } from "../model/backupFiles";
import { useSettingsText } from "../hooks/useSettingsText";
import { useTransientNote } from "../hooks/useTransientNote";
import { RELOAD_DELAY_MS, reloadPage } from "../model/reloadPage";
import { StatusNote } from "./StatusNote";

/**
 * The recovery-code field of a locked machine. It takes the focus when shown, so the locked
 * banner's Unlock lands the user right here.
 */
export function UnlockForm() {
  const text = useSettingsText();
  const [code, setCode] = useState("");
  const [working, setWorking] = useState(false);
  const [unlocked, setUnlocked] = useState(false);
  const [note, showNote, clearNote] = useTransientNote();
  const field = useRef<HTMLElement | null>(null);

  useEffect(() => {
    field.current?.scrollIntoView?.({ block: "center" });
    field.current?.focus();
  }, []);

  const unlock = async () => {
    const trimmed = code.trim();
    if (trimmed === "") {
      showNote(text("settings.enc.unlock.empty"), true);
      return;
    }
    clearNote();
    setWorking(true);
    try {
      await encUnlockRecovery(trimmed);
    } catch (reason) {
      setWorking(false);
      showNote(failureText(reason), true);
      return;
    }
    resetEncryptedStateCache();
    setCode("");
    setUnlocked(true);
    showNote(text("settings.enc.unlock.ok"));
    setTimeout(() => void reloadPage(), RELOAD_DELAY_MS);
  };

  return (
    <>
      <form
        className="settings-form"
        onSubmit={(event) => {
          event.preventDefault();
          void unlock();
        }}
      >
        <TextField
          controlRef={(element) => {
            field.current = element;
          }}
          className="settings-form__field settings-form__field--code"
          label={text("settings.enc.unlock.ph")}
          hideLabel
          value={code}
          placeholder={text("settings.enc.unlock.ph")}
          spellCheck={false}
          autoComplete="off"
          disabled={working || unlocked}
          data-testid="recovery-code"
          onChange={setCode}
        />
        <button type="submit" className="pill pill--accent" disabled={working || unlocked}>
          {text(working ? "settings.enc.unlock.working" : "settings.enc.unlock.btn")}
        </button>
      </form>
      <StatusNote note={note} />
    </>
  );
}
