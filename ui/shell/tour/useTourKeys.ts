import { useEffect, useRef } from "react";
import type { RefObject } from "react";

export interface TourKeyActions {
  next: () => void;
  back: () => void;
  finish: () => void;
}

const DIALOG = '[role="dialog"], [role="alertdialog"]';

/** A key typed into another dialog opened over the tour (the sign-in dialog) belongs to that dialog. */
function inAnotherDialog(target: Element | null, tour: HTMLElement | null): boolean {
  const dialog = target?.closest(DIALOG) ?? null;
  return dialog !== null && dialog !== tour;
}

/** Elements whose own Enter key does something (a button clicks itself). */
function handlesEnter(target: Element | null): boolean {
  return target?.closest("button, a[href], input, textarea, select, [contenteditable='true']") != null;
}

/** Keeps Tab and Shift+Tab among the tour's own buttons. */
function trapFocus(event: KeyboardEvent, tour: HTMLElement): void {
  const buttons = Array.from(tour.querySelectorAll<HTMLElement>("button:not([disabled])"));
  const first = buttons[0];
  const last = buttons[buttons.length - 1];
  if (first === undefined || last === undefined) return;
  const focused = document.activeElement;
  const inside = focused instanceof Node && tour.contains(focused);
  if (event.shiftKey && (!inside || focused === first)) {
    last.focus();
    event.preventDefault();
  } else if (!event.shiftKey && (!inside || focused === last)) {
    first.focus();
    event.preventDefault();
  }
}

/**
 * While the tour is open its keys act on the whole window: Escape finishes, Right Arrow and Enter go
 * on, Left Arrow goes back, and Tab stays inside the tour.
 */
export function useTourKeys(active: boolean, tour: RefObject<HTMLElement | null>, actions: TourKeyActions): void {
  const latest = useRef(actions);
  useEffect(() => {
    latest.current = actions;
  });

  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      const target = event.target instanceof Element ? event.target : null;
      if (inAnotherDialog(target, tour.current)) return;
      switch (event.key) {
        case "Escape":
          latest.current.finish();
          break;
        case "ArrowRight":
          latest.current.next();
          break;
        case "ArrowLeft":
          latest.current.back();
          break;
        case "Enter":
          if (handlesEnter(target)) return;
          latest.current.next();
          break;
        case "Tab":
          if (tour.current) trapFocus(event, tour.current);
          return;
        default:
          return;
      }
      event.preventDefault();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [active, tour]);
}
