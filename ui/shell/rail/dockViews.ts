import type { ViewRow } from "../viewRegistry";
import { defaultEnabled } from "../viewRegistry";

/**
 * The dock views the rail shows, in registry order: those set to true in "apps.enabled". A
 * missing, malformed or empty map means the views enabled by default.
 */
export function dockViewsShown(views: readonly ViewRow[], enabled: unknown): ViewRow[] {
  const usable =
    typeof enabled === "object" && enabled !== null && !Array.isArray(enabled) && Object.keys(enabled).length > 0;
  const map: Readonly<Record<string, unknown>> = usable ? (enabled as Record<string, unknown>) : defaultEnabled(views);
  return views.filter((view) => view.group === "dock" && map[view.id] === true);
}
