import type { ReactNode } from "react";
import { Modal } from "./Modal";

interface ConfirmDialogProps {
  title: string;
  message: ReactNode;
  okLabel: string;
  cancelLabel: string;
  danger?: boolean;
  onOk: () => void;
  onCancel: () => void;
}

/** Asks before doing something; Escape and a click outside cancel. */
export function ConfirmDialog({ title, message, okLabel, cancelLabel, danger = false, onOk, onCancel }: ConfirmDialogProps) {
  return (
    <Modal title={title} onDismiss={onCancel}>
      <div className="settings-modal__body">{message}</div>
      <div className="settings-modal__actions">
        <button type="button" className="pill" onClick={onCancel}>
          {cancelLabel}
        </button>
        <button type="button" className={danger ? "pill pill--danger" : "pill pill--accent"} onClick={onOk}>
          {okLabel}
        </button>
      </div>
    </Modal>
  );
}
