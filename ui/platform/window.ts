// Operations on the host's one window. Outside the desktop host they do nothing, and a failing
// host call is ignored: a window button that cannot act simply has no effect.

import { hostBridge } from "./host";

async function windowCall(operation: string): Promise<unknown> {
  const bridge = hostBridge();
  if (!bridge) return undefined;
  try {
    return await bridge.invoke(`plugin:window|${operation}`, {});
  } catch {
    return undefined;
  }
}

export async function minimizeWindow(): Promise<void> {
  await windowCall("minimize");
}

export async function toggleMaximizeWindow(): Promise<void> {
  await windowCall("toggle_maximize");
}

export async function closeWindow(): Promise<void> {
  await windowCall("close");
}

/** Hands the pointer to the window manager so the window follows it until the button is released. */
export async function startWindowDrag(): Promise<void> {
  await windowCall("start_dragging");
}

export async function isWindowMaximized(): Promise<boolean> {
  return (await windowCall("is_maximized")) === true;
}

/** Sent by the desktop host when the window manager asks to close the window (Alt+F4, a panel). */
export const CLOSE_REQUESTED_EVENT = "korvane:close-requested";

/**
 * Takes the window manager's close requests: `handle` decides and closes (or not) the window
 * itself. Without a listener the host closes the window at once. Answers the unsubscribe call.
 */
export function onCloseRequested(handle: () => void): () => void {
  const listener = (event: Event) => {
    event.preventDefault();
    handle();
  };
  window.addEventListener(CLOSE_REQUESTED_EVENT, listener);
  return () => window.removeEventListener(CLOSE_REQUESTED_EVENT, listener);
}

/** Sent by the desktop host when it is told to end (SIGTERM): the run ends once the page has settled. */
export const QUIT_REQUESTED_EVENT = "korvane:quit-requested";

interface QuitRequest {
  /** The host ends the run once every promise handed over here has settled (or its grace period ran out). */
  waitFor(settled: Promise<unknown>): void;
}

/**
 * Runs `settle` when the host is about to end the run; the host waits for it (a few seconds at
 * most) before the window goes. Answers the unsubscribe call.
 */
export function onQuitRequested(settle: () => Promise<unknown>): () => void {
  // Loaded outside a page (a script under Node): there is no host to end the run.
  if (typeof window === "undefined") return () => undefined;
  const listener = (event: Event) => {
    const request = (event as CustomEvent<QuitRequest | null>).detail;
    const settling = settle();
    request?.waitFor(settling);
  };
  window.addEventListener(QUIT_REQUESTED_EVENT, listener);
  return () => window.removeEventListener(QUIT_REQUESTED_EVENT, listener);
}

/** Scales the whole page, text and layout together, to `percent` of its size; nothing outside the app. */
export async function setPageZoom(percent: number): Promise<void> {
  const bridge = hostBridge();
  if (!bridge) return;
  try {
    await bridge.invoke("plugin:webview|set_zoom", { percent });
  } catch {
    // The page stays at the size it has.
  }
}
