import { useState } from "react";
import { lockData } from "../../data/lockData";
import { Button } from "../../kit/Button";
import { Dialog } from "../../kit/Dialog";
import { TextField } from "../../kit/TextField";
import { useLang } from "../useLang";

interface LockDataDialogProps {
  onClose(): void;
  /** Starts the app again once the key is gone; the new page starts locked. */
  reload?: () => void;
}

/**
 * Locks the encrypted data on this machine after the user shows they hold the recovery code: the
 * only way to open the data again. A wrong code or a change that cannot be saved changes nothing.
 */
export function LockDataDialog({ onClose, reload = () => window.location.reload() }: LockDataDialogProps) {
  const { t } = useLang();
  const [code, setCode] = useState("");
  const [working, setWorking] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const lock = async () => {
    if (code.trim() === "") {
      setError(t("search.lockData.empty", "Type your recovery code."));
      return;
    }
    setError(null);
    setWorking(true);
    try {
      await lockData(code);
    } catch (reason) {
      setWorking(false);
      setError(reason instanceof Error ? reason.message : String(reason));
      return;
    }
    reload();
  };

  return (
    <Dialog
      title={t("search.lockData.title", "Lock your data")}
      description={t(
        "search.lockData.body",
        "Korvane saves every change, then forgets this machine's key: your data stays encrypted and nothing of it can be read or searched until you unlock it with your recovery code. Type the code to show you have it.",
      )}
      onDismiss={working ? undefined : onClose}
      testId="lock-data-dialog"
      actions={
        <>
          <Button onClick={onClose} disabled={working}>
            {t("search.lockData.cancel", "Cancel")}
          </Button>
          <Button variant="danger" type="submit" form="lock-data-form" disabled={working}>
            {working ? t("search.lockData.working", "Locking…") : t("search.lockData.lock", "Lock")}
          </Button>
        </>
      }
    >
      <form
        id="lock-data-form"
        className="search-palette__lock-form"
        onSubmit={(event) => {
          event.preventDefault();
          void lock();
        }}
      >
        <TextField
          label={t("search.lockData.code", "Recovery code")}
          value={code}
          onChange={setCode}
          error={error}
          autoFocus
          autoComplete="off"
          spellCheck={false}
          disabled={working}
          data-testid="lock-recovery-code"
        />
      </form>
    </Dialog>
  );
}
