import { createContext } from "react";
import type { ReactNode } from "react";

export interface ConfirmRequest {
  title: string;
  message?: ReactNode;
  confirmLabel: string;
  cancelLabel: string;
  /** The confirming button is red: the action deletes or cannot be undone. */
  danger?: boolean;
}

export type Confirm = (request: ConfirmRequest) => Promise<boolean>;

export const ConfirmContext = createContext<Confirm | null>(null);
