import { getSetting } from "../data/settings";
import { raiseToast } from "../data/events";
import { postSystemNotification } from "../platform/notifications";

/** Notification kinds the settings know; other kinds are routed the same way. */
export type NotifyKind = "syncDone" | "aiDone" | "lowToken" | "appUpdate";

/** Quiet hours run from 22:00 to 06:59 local time. */
export function inQuietHours(now: Date): boolean {
  const hour = now.getHours();
  return hour >= 22 || hour < 7;
}

/**
 * Tells the user something: as an in-app toast, a system notification or both, following the
 * notification settings ("notify." + kind, "notify.dnd", "notify.channel"). Never fails.
 */
export async function notify(kind: NotifyKind | (string & {}), title: string, body: string): Promise<void> {
  try {
    if ((await getSetting<unknown>(`notify.${kind}`, true)) === false) return;
    if ((await getSetting<unknown>("notify.dnd", false)) === true && inQuietHours(new Date())) return;
    const channel = await getSetting<unknown>("notify.channel", "in");
    if (channel === "in" || channel === "both") raiseToast({ title, body });
    if (channel === "system" || channel === "both") await postSystemNotification(title, body);
  } catch {
    // A notification that cannot be delivered is dropped.
  }
}
