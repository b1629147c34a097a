import { useCallback, useEffect, useRef } from "react";
import { getSetting } from "../../data/settings";
import { useSettingsEvent } from "../useSettingsEvent";
import { applyAppearance, systemPrefersLight } from "./applyAppearance";

/** Applies theme and reduced motion to the root element at start and after every setting change. */
export function useAppearance(): void {
  const generation = useRef(0);
  const apply = useCallback(() => {
    const mine = ++generation.current;
    void Promise.all([getSetting<unknown>("theme", "dark"), getSetting<unknown>("ui.reduceMotion", false)]).then(
      ([theme, reduceMotion]) => {
        if (mine === generation.current) {
          applyAppearance(document.documentElement, theme, reduceMotion, systemPrefersLight());
        }
      },
    );
  }, []);
  useEffect(apply, [apply]);
  useSettingsEvent(apply);
}
