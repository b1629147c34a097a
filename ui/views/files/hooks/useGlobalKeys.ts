import { useEffect, useRef } from "react";
import { editsText } from "../model/listKeys";

export interface GlobalKeys {
  onEscape(): void;
  onSpace(): void;
}

/**
 * Space types a space in text fields and presses buttons; everywhere else it means quick look,
 * also on a check box of the list or grid: the one just clicked to select an entry keeps the focus.
 */
function ownsSpace(target: EventTarget | null): boolean {
  return editsText(target) || (target instanceof HTMLElement && target.tagName === "BUTTON");
}

/** Escape and Space anywhere in the view's window, while the view is open. */
export function useGlobalKeys(keys: GlobalKeys): void {
  const latest = useRef(keys);
  useEffect(() => {
    latest.current = keys;
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      if (event.key === "Escape") latest.current.onEscape();
      if (event.key === " " && !ownsSpace(event.target)) {
        event.preventDefault();
        latest.current.onSpace();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
