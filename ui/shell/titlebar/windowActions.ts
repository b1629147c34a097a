import { settleWrites } from "../../data/pendingWrites";
import { unsavedReason } from "../../data/saveStatus";
import { getSetting } from "../../data/settings";
import { closeWindow, minimizeWindow, toggleMaximizeWindow } from "../../platform/window";

export type WindowAction = "close" | "min" | "max";

const SETTLE_LIMIT_MS = 3_000;
let closing = false;

/** Raised instead of closing while some change could not be saved; the shell asks the user. */
export const UNSAVED_CLOSE_EVENT = "korvane:unsaved-close";

/**
 * Runs a title-bar window action; with "ui.trayOnClose" on, close only minimises, otherwise it waits
 * for the data writes under way, and asks first while a change could not be saved. Never fails.
 */
export async function runWindowAction(action: WindowAction): Promise<void> {
  try {
    if (action === "min") return await minimizeWindow();
    if (action === "max") return await toggleMaximizeWindow();
    const trayOnClose = await getSetting<unknown>("ui.trayOnClose", false);
    if (trayOnClose === true) return await minimizeWindow();
    // A second request (another click, another Alt+F4) while the first is saving changes nothing.
    if (closing) return;
    closing = true;
    try {
      // A change made just before closing still reaches the disk; a host that stopped answering
      // does not keep the window open.
      await Promise.race([settleWrites(), new Promise((settled) => setTimeout(settled, SETTLE_LIMIT_MS))]);
      // A change the disk refused would be lost: the user decides.
      if (unsavedReason() !== null) {
        window.dispatchEvent(new Event(UNSAVED_CLOSE_EVENT));
        return;
      }
      await closeWindow();
    } finally {
      closing = false;
    }
  } catch {
    // A window that cannot do it stays as it is.
  }
}
