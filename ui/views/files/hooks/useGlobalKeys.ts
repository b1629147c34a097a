import { useEffect, useRef } from "react";

export interface GlobalKeys {
  onEscape(): void;
  onSpace(): void;
}

/** Space types a space in text fields and presses buttons; only elsewhere does it mean quick look. */
function ownsSpace(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT", "BUTTON"].includes(target.tagName);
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
