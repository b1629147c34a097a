import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, setSetting } from "../../../data/settings";
import type { AppId } from "../catalog";
import { defaultEnabledApps } from "../catalog";

export type EnabledApps = Readonly<Record<string, boolean>>;

function booleanEntries(stored: unknown): Record<string, boolean> {
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return {};
  const entries = Object.entries(stored).filter((entry): entry is [string, boolean] => typeof entry[1] === "boolean");
  return Object.fromEntries(entries);
}

/**
 * The enabled-apps map: the stored one laid over the default, read once at mount. Every change
 * writes the whole map, which the rail picks up through the setting event.
 */
export function useEnabledApps(): [EnabledApps, (id: AppId, on: boolean) => void] {
  const [enabled, setEnabled] = useState<EnabledApps>(defaultEnabledApps);
  const current = useRef<EnabledApps>(defaultEnabledApps);
  const changed = useRef(false);

  useEffect(() => {
    let live = true;
    void getSetting<unknown>("apps.enabled", {}).then((stored) => {
      if (!live || changed.current) return;
      current.current = { ...defaultEnabledApps, ...booleanEntries(stored) };
      setEnabled(current.current);
    });
    return () => {
      live = false;
    };
  }, []);

  const setApp = useCallback((id: AppId, on: boolean) => {
    changed.current = true;
    current.current = { ...current.current, [id]: on };
    setEnabled(current.current);
    setSetting("apps.enabled", current.current).catch(() => undefined);
  }, []);

  return [enabled, setApp];
}
