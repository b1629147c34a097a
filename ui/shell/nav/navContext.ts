import { createContext } from "react";
import type { ViewId } from "../viewRegistry";

/** What a view is asked to show when it opens: a record to select, or an action such as "new". */
export interface NavRequest {
  recordId?: string;
  action?: string;
}

/** A request on its way to its view; `seq` tells one request from the next. */
export interface NavTarget extends NavRequest {
  view: ViewId;
  seq: number;
}

export interface NavContextValue {
  active: ViewId;
  /** Shows the view; with a request, the view is asked to open that record or run that action. */
  navigate: (id: ViewId, request?: NavRequest) => void;
  /** The request not yet taken up by its view. */
  target: NavTarget | null;
  /** The view took up request `seq`. */
  takeTarget: (seq: number) => void;
}

export const NavContext = createContext<NavContextValue | null>(null);
