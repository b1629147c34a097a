import { useEffect, useRef, useState } from "react";
import { closeWindow } from "../../platform/window";
import { useLang } from "../useLang";
import { useSaveStatus } from "../useSaveStatus";
import { UNSAVED_CLOSE_EVENT } from "./windowActions";
import { Button } from "../../kit/Button";
import { Dialog } from "../../kit/Dialog";

/**
 * Asked when the window is to close while a change could not be saved: keep the app open (the
 * save goes on being retried) or close and lose it. Goes away by itself once the save succeeds.
 */
export function UnsavedCloseDialog() {
  const { t } = useLang();
  const [asked, setAsked] = useState(false);
  const reason = useSaveStatus();
  const keep = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    const ask = () => setAsked(true);
    window.addEventListener(UNSAVED_CLOSE_EVENT, ask);
    return () => window.removeEventListener(UNSAVED_CLOSE_EVENT, ask);
  }, []);
  const open = asked && reason !== null;
  if (!open) return null;
  return (
    <Dialog
      role="alertdialog"
      title={t("close.unsaved.title", "Some changes are not saved")}
      description={t("close.unsaved.body", "The app could not save your latest changes and keeps trying. If you close it now, they are lost.")}
      initialFocus={keep}
      className="close-warning"
      actions={
        <>
          <Button variant="danger" onClick={() => void closeWindow()}>
            {t("close.unsaved.close", "Close anyway")}
          </Button>
          <Button ref={keep} variant="accent" onClick={() => setAsked(false)}>
            {t("close.unsaved.keep", "Keep the app open")}
          </Button>
        </>
      }
    >
      <p className="close-warning__reason">{reason}</p>
    </Dialog>
  );
}
