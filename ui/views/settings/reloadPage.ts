// After unlocking, restoring or resetting, every view starts again from the data layer.

/** Delay that lets the user read the "reloading…" note first. */
export const RELOAD_DELAY_MS = 900;

export function reloadPage(): void {
  window.location.reload();
}
