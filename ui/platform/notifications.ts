// System notifications through the host's notification plug-in.

import { hostBridge } from "./host";

/**
 * Posts a notification through the operating system's notification service, asking for
 * permission first when it has not been given. Outside the desktop host, without permission or
 * on any failure it does nothing; it never rejects.
 */
export async function postSystemNotification(title: string, body: string): Promise<void> {
  const bridge = hostBridge();
  if (!bridge) return;
  try {
    let permitted = (await bridge.invoke("plugin:notification|is_permission_granted", {})) === true;
    if (!permitted) {
      permitted = (await bridge.invoke("plugin:notification|request_permission", {})) === "granted";
    }
    if (permitted) await bridge.invoke("plugin:notification|notify", { title, body });
  } catch {
    // A notification that cannot be shown is dropped.
  }
}
