import { useEffect } from "react";
import type { RefObject } from "react";

/**
 * Moves focus to the tour's primary button when it opens and gives it back when it closes. Focus in
 * another dialog (the sign-in dialog shown over the tour) is left where it is.
 */
export function useTourFocus(open: boolean, tour: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    if (!open) return;
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    if (before?.closest('[role="dialog"]') == null) {
      tour.current?.querySelector<HTMLElement>("[data-tour-primary]")?.focus();
    }
    return () => {
      const now = document.activeElement;
      const focusWasOurs = now === null || now === document.body || tour.current?.contains(now) === true;
      if (focusWasOurs && before?.isConnected) before.focus();
    };
  }, [open, tour]);
}
