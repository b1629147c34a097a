import { useEffect, useRef, useState } from "react";
import { closeWindow } from "../../platform/window";
import { useLang } from "../useLang";
import { useSaveStatus } from "../useSaveStatus";
import { UNSAVED_CLOSE_EVENT } from "./windowActions";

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
  useEffect(() => {
    if (open) keep.current?.focus();
  }, [open]);
  if (!open) return null;
  return (
    <div className="close-warning__backdrop">
      <div className="close-warning" role="alertdialog" aria-modal="true" aria-labelledby="close-warning-title">
        <h2 id="close-warning-title" className="close-warning__title">
          {t("close.unsaved.title", "Some changes are not saved")}
        </h2>
        <p>{t("close.unsaved.body", "The app could not save your latest changes and keeps trying. If you close it now, they are lost.")}</p>
        <p className="close-warning__reason">{reason}</p>
        <div className="close-warning__actions">
          <button type="button" className="pill pill--danger" onClick={() => void closeWindow()}>
            {t("close.unsaved.close", "Close anyway")}
          </button>
          <button ref={keep} type="button" className="pill pill--accent" onClick={() => setAsked(false)}>
            {t("close.unsaved.keep", "Keep the app open")}
          </button>
        </div>
      </div>
    </div>
  );
}
