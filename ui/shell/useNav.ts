import { useContext } from "react";
import type { NavContextValue } from "./nav/navContext";
import { NavContext } from "./nav/navContext";

/** The active view and the function that switches views. */
export function useNav(): NavContextValue {
  const value = useContext(NavContext);
  if (value === null) throw new Error("useNav must be used within a NavProvider");
  return value;
}
