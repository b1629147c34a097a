// Handing paths and web addresses to the system. None of these ever fails towards a view.

import { invoke, isDesktop } from "./host";

export async function openWithDefaultApp(path: string): Promise<void> {
  if (!isDesktop) return;
  try {
    await invoke<null>("plugin:opener|open_path", { path });
  } catch {
    // Silent by design: the view has nothing better to offer.
  }
}

/** Shows the item selected in the system file manager. */
export async function revealInFolder(path: string): Promise<void> {
  if (!isDesktop) return;
  try {
    await invoke<null>("plugin:opener|reveal_item_in_dir", { path });
  } catch {
    // Silent by design.
  }
}

function openInNewBrowserWindow(url: string): void {
  try {
    window.open(url, "_blank", "noopener,noreferrer");
  } catch {
    // A blocked pop-up is not worth an error.
  }
}

/** Opens the address in the system browser; in a plain browser, or when the host refuses, in a new window. */
export async function openExternalUrl(url: string): Promise<void> {
  if (!isDesktop) {
    openInNewBrowserWindow(url);
    return;
  }
  try {
    await invoke<null>("plugin:opener|open_url", { url });
  } catch {
    openInNewBrowserWindow(url);
  }
}
