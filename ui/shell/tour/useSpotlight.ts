import { useLayoutEffect, useState } from "react";
import type { Rect, Viewport } from "./placement";
import { spotlightOf } from "./placement";

export interface SpotlightLayout {
  spot: Rect | null;
  viewport: Viewport;
}

function windowSize(): Viewport {
  return { width: window.innerWidth, height: window.innerHeight };
}

function sameLayout(a: SpotlightLayout, b: SpotlightLayout): boolean {
  const sameSpot =
    a.spot === b.spot ||
    (a.spot !== null &&
      b.spot !== null &&
      a.spot.top === b.spot.top &&
      a.spot.left === b.spot.left &&
      a.spot.width === b.spot.width &&
      a.spot.height === b.spot.height);
  return sameSpot && a.viewport.width === b.viewport.width && a.viewport.height === b.viewport.height;
}

/**
 * The spotlight around the element `selector` finds, and the window size, measured while `active`:
 * at once, on every window resize, and whenever the target itself changes size (the rail expanding).
 */
export function useSpotlight(selector: string | undefined, active: boolean): SpotlightLayout {
  const [layout, setLayout] = useState<SpotlightLayout>(() => ({ spot: null, viewport: windowSize() }));

  useLayoutEffect(() => {
    if (!active) return;
    const measure = () => {
      const target = selector === undefined ? null : document.querySelector(selector);
      const measured = { spot: spotlightOf(target ? target.getBoundingClientRect() : null), viewport: windowSize() };
      setLayout((shown) => (sameLayout(shown, measured) ? shown : measured));
    };
    measure();
    window.addEventListener("resize", measure);
    const target = selector === undefined ? null : document.querySelector(selector);
    const observer = target && typeof ResizeObserver === "function" ? new ResizeObserver(measure) : null;
    if (target) observer?.observe(target);
    return () => {
      window.removeEventListener("resize", measure);
      observer?.disconnect();
    };
  }, [selector, active]);

  return layout;
}
