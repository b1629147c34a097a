// Where the spotlight and the popover go, from the target's rectangle and the window's size.

import type { Place } from "./tourSteps";

export interface Rect {
  readonly top: number;
  readonly left: number;
  readonly width: number;
  readonly height: number;
}

export interface Viewport {
  readonly width: number;
  readonly height: number;
}

export const SPOTLIGHT_MARGIN = 6;
export const POPOVER_GAP = 14;
/** Closest the popover comes to a window edge. */
export const EDGE_MIN = 12;
export const POPOVER_WIDTH = 300;

export type PopoverPosition =
  | { readonly kind: "center"; readonly width: number }
  | {
      readonly kind: "anchored";
      readonly width: number;
      readonly top?: number;
      readonly left?: number;
      readonly right?: number;
      readonly bottom?: number;
    };

/** The target grown by the margin on every side; none for a missing or invisible (zero-size) target. */
export function spotlightOf(target: Rect | null): Rect | null {
  if (target === null || (target.width <= 0 && target.height <= 0)) return null;
  return {
    top: target.top - SPOTLIGHT_MARGIN,
    left: target.left - SPOTLIGHT_MARGIN,
    width: target.width + 2 * SPOTLIGHT_MARGIN,
    height: target.height + 2 * SPOTLIGHT_MARGIN,
  };
}

export function popoverWidth(viewport: Viewport): number {
  return Math.max(0, Math.min(POPOVER_WIDTH, viewport.width - 2 * EDGE_MIN));
}

/**
 * The popover's position. Besides keeping 12 px from the top and left edges, the popover is kept
 * 12 px inside the right and bottom edges too (given its rendered height): a target near the right
 * (the token chip) or the bottom (the avatar) would otherwise push part of it, buttons included,
 * out of the window.
 */
export function placePopover(
  spot: Rect | null,
  place: Place | undefined,
  viewport: Viewport,
  popoverHeight = 0,
): PopoverPosition {
  const width = popoverWidth(viewport);
  const effective = place ?? (spot === null ? "center" : "bottom");
  if (spot === null || effective === "center") return { kind: "center", width };

  const maxLeft = Math.max(EDGE_MIN, viewport.width - width - EDGE_MIN);
  const maxTop = Math.max(EDGE_MIN, viewport.height - popoverHeight - EDGE_MIN);
  const keepLeft = (left: number) => Math.max(EDGE_MIN, Math.min(left, maxLeft));
  // Past the lowest top that fits, the card is anchored to the bottom edge instead: the browser then
  // keeps it exactly 12 px inside, even if its height changes after it was measured.
  const vertical = (top: number): { top: number } | { bottom: number } =>
    top > maxTop && maxTop > EDGE_MIN ? { bottom: EDGE_MIN } : { top: Math.max(EDGE_MIN, Math.min(top, maxTop)) };
  switch (effective) {
    case "right":
      return {
        kind: "anchored",
        width,
        ...vertical(spot.top),
        left: Math.min(spot.left + spot.width + POPOVER_GAP, maxLeft),
      };
    case "left":
      return {
        kind: "anchored",
        width,
        ...vertical(spot.top),
        right: Math.min(viewport.width - spot.left + POPOVER_GAP, viewport.width - width - EDGE_MIN),
      };
    case "top":
      return {
        kind: "anchored",
        width,
        bottom: Math.min(viewport.height - spot.top + POPOVER_GAP, viewport.height - popoverHeight - EDGE_MIN),
        left: keepLeft(spot.left),
      };
    default:
      return { kind: "anchored", width, ...vertical(spot.top + spot.height + POPOVER_GAP), left: keepLeft(spot.left) };
  }
}
