import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, setSetting } from "../../../data/settings";
import type { AppId } from "../catalog";
import { useModules } from "../../../shell/useModules";
import { defaultEnabled } from "../../../shell/viewRegistry";

export type EnabledApps = Readonly<Record<string, boolean>>;

function booleanEntries(stored: unknown): Record<string, boolean> {
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return {};
  const entries = Object.entries(stored).filter((entry): entry is [string, boolean] => typeof entry[1] === "boolean");
  return Object.fromEntries(entries);
}

/**
 * The enabled-apps map: the stored one laid over the default, read once at mount. Every change
 * writes the whole map, which the rail picks up through the setting event. A change made before
 * the stored map has been read waits for it and goes on top, so no stored entry is lost.
 */
export function useEnabledApps(): [EnabledApps, (id: AppId, on: boolean) => void] {
  const { modules } = useModules();
  const [defaultEnabledApps] = useState(() => defaultEnabled(modules));
  const [enabled, setEnabled] = useState<EnabledApps>(defaultEnabledApps);
  const current = useRef<EnabledApps>(defaultEnabledApps);
  const changes = useRef<Record<string, boolean>>({});
  const loaded = useRef<Promise<void>>(Promise.resolve());

  useEffect(() => {
    let live = true;
    loaded.current = getSetting<unknown>("apps.enabled", {}).then((stored) => {
      if (!live) return;
      current.current = { ...defaultEnabledApps, ...booleanEntries(stored), ...changes.current };
      setEnabled(current.current);
    });
    return () => {
      live = false;
    };
  }, [defaultEnabledApps]);

  const setApp = useCallback((id: AppId, on: boolean) => {
    changes.current = { ...changes.current, [id]: on };
    current.current = { ...current.current, [id]: on };
    setEnabled(current.current);
    void loaded.current.then(() => setSetting("apps.enabled", current.current)).catch(() => undefined);
  }, []);

  return [enabled, setApp];
}
