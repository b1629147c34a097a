import { useCallback, useEffect, useRef } from "react";
import { getSetting } from "../../data/settings";
import { setPageZoom } from "../../platform/window";
import { useSettingsEvent } from "../useSettingsEvent";
import { applyAppearance, systemPrefersLight, zoomPercentOf } from "./applyAppearance";

/**
 * Applies theme and reduced motion to the root element, and the text size to the page's zoom, at
 * start and after every setting change.
 */
export function useAppearance(): void {
  const generation = useRef(0);
  // The web view keeps its zoom across page reloads (after a reset or an unlock), so the first
  // answer is always sent; after that the host is asked only when the size changes.
  const zoom = useRef<number | null>(null);
  const apply = useCallback(() => {
    const mine = ++generation.current;
    void Promise.all([
      getSetting<unknown>("theme", "dark"),
      getSetting<unknown>("ui.reduceMotion", false),
      getSetting<unknown>("ui.fontSize", "md"),
    ]).then(([theme, reduceMotion, fontSize]) => {
      if (mine !== generation.current) return;
      applyAppearance(document.documentElement, theme, reduceMotion, systemPrefersLight());
      const percent = zoomPercentOf(fontSize);
      if (percent !== zoom.current) {
        zoom.current = percent;
        void setPageZoom(percent);
      }
    });
  }, []);
  useEffect(apply, [apply]);
  useSettingsEvent(apply);
}
