import { useCallback, useState } from "react";
import { useSetting } from "../../../data/useSetting";
import type { AppId } from "../model/catalog";
import { useModules } from "../../../shell/useModules";
import { defaultEnabled } from "../../../shell/viewRegistry";

export type EnabledApps = Readonly<Record<string, boolean>>;

function booleanEntries(stored: unknown): Record<string, boolean> {
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return {};
  const entries = Object.entries(stored).filter((entry): entry is [string, boolean] => typeof entry[1] === "boolean");
  return Object.fromEntries(entries);
}

/**
 * The enabled-apps map: the stored one laid over the default. Every change writes the whole map,
 * which the rail picks up through the setting event. A change made before the stored map has been
 * read waits for it and goes on top, so no stored entry is lost.
 */
export function useEnabledApps(): [EnabledApps, (id: AppId, on: boolean) => void] {
  const { modules } = useModules();
  const [defaults] = useState<EnabledApps>(() => defaultEnabled(modules));
  const [enabled, change] = useSetting<EnabledApps>("apps.enabled", defaults, {
    parse: (stored) => ({ ...defaults, ...booleanEntries(stored) }),
  });
  const setApp = useCallback((id: AppId, on: boolean) => change((now) => ({ ...now, [id]: on })), [change]);
  return [enabled, setApp];
}
