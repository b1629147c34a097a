// Which records the palette leaves out: those of apps turned off in the apps catalog. A view
// without a catalog card is always on.

import type { ModuleDescriptor } from "../moduleTypes";
import { defaultEnabled } from "../viewRegistry";

/**
 * The kinds of records of the views whose app is off: the stored "apps.enabled" map laid over the
 * apps on by default, as the catalog reads it (entries that are not true or false are ignored).
 */
export function kindsOfAppsOff(views: readonly ModuleDescriptor[], storedEnabled: unknown): ReadonlySet<string> {
  const enabled: Record<string, unknown> = { ...defaultEnabled(views) };
  if (typeof storedEnabled === "object" && storedEnabled !== null && !Array.isArray(storedEnabled)) {
    for (const [app, on] of Object.entries(storedEnabled)) if (typeof on === "boolean") enabled[app] = on;
  }
  const off = new Set<string>();
  for (const view of views) {
    if (view.catalog === undefined || enabled[view.catalog.appId ?? view.id] === true) continue;
    for (const source of view.search ?? []) off.add(source.kind);
  }
  return off;
}
