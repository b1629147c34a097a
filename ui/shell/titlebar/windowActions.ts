import { getSetting } from "../../data/settings";
import { closeWindow, minimizeWindow, toggleMaximizeWindow } from "../../platform/window";

export type WindowAction = "close" | "min" | "max";

/** Runs a title-bar window action; with "ui.trayOnClose" on, close only minimises. Never fails. */
export async function runWindowAction(action: WindowAction): Promise<void> {
  try {
    if (action === "min") return await minimizeWindow();
    if (action === "max") return await toggleMaximizeWindow();
    const trayOnClose = await getSetting<unknown>("ui.trayOnClose", false);
    await (trayOnClose === true ? minimizeWindow() : closeWindow());
  } catch {
    // A window that cannot do it stays as it is.
  }
}
