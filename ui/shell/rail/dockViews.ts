import type { ViewRow } from "../viewRegistry";
import { viewRegistry } from "../viewRegistry";

export const defaultEnabledApps: Readonly<Record<string, boolean>> = { files: true, chat: true };

/**
 * The dock views the rail shows, in registry order: those set to true in "apps.enabled". A
 * missing, malformed or empty map means the default (Files and AI Chat).
 */
export function dockViewsShown(enabled: unknown): ViewRow[] {
  const usable =
    typeof enabled === "object" && enabled !== null && !Array.isArray(enabled) && Object.keys(enabled).length > 0;
  const map: Readonly<Record<string, unknown>> = usable ? (enabled as Record<string, unknown>) : defaultEnabledApps;
  return viewRegistry.filter((view) => view.group === "dock" && map[view.id] === true);
}
