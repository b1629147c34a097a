import type { ReactNode } from "react";
import { Button } from "./Button";
import type { IconName } from "./Icon";

export interface DialogActionsProps {
  /** Buttons at the start of the row, before Cancel (a connection test and a spacer). */
  before?: ReactNode;
  cancelLabel: string;
  onCancel: () => void;
  /** The main action, drawn in the accent colour. */
  confirmLabel: ReactNode;
  /** Runs the main action; without it the button submits the form named by `confirmForm`. */
  onConfirm?: () => void;
  /** The id of the dialog's form the main action submits (Enter in a field submits it too). */
  confirmForm?: string;
  confirmIcon?: IconName;
  confirmDisabled?: boolean;
  /** Names the main action for tests and page objects (`data-action`). */
  confirmAction?: string;
  /** Why the main action is off, shown as its tooltip (a disabled button shows none of its own). */
  disabledReason?: string | null;
}

/** The closing row of a form dialog: Cancel, then the main action. */
export function DialogActions(props: DialogActionsProps) {
  const submits = props.onConfirm === undefined;
  const confirm = (
    <Button
      variant="accent"
      icon={props.confirmIcon}
      type={submits ? "submit" : "button"}
      form={submits ? props.confirmForm : undefined}
      disabled={props.confirmDisabled}
      data-action={props.confirmAction}
      onClick={props.onConfirm}
    >
      {props.confirmLabel}
    </Button>
  );
  return (
    <>
      {props.before}
      <Button onClick={props.onCancel}>{props.cancelLabel}</Button>
      {props.disabledReason === undefined ? confirm : <span title={props.disabledReason ?? undefined}>{confirm}</span>}
    </>
  );
}
