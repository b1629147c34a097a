import { useContext } from "react";
import { ConfirmContext } from "./confirmContext";
import type { Confirm } from "./confirmContext";

/** Asks a yes-or-no question in a dialog: true when confirmed, false when cancelled or dismissed. */
export function useConfirm(): Confirm {
  const confirm = useContext(ConfirmContext);
  if (confirm === null) throw new Error("useConfirm must be used within a ConfirmProvider");
  return confirm;
}
