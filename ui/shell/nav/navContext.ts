import { createContext } from "react";
import type { ViewId } from "../viewRegistry";

export interface NavContextValue {
  active: ViewId;
  navigate: (id: ViewId) => void;
}

export const NavContext = createContext<NavContextValue | null>(null);
