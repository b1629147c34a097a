// A new recovery code between the host's answer and the user's Done. It lives outside the view so
// that leaving Settings while the host works does not take the code along: whichever Settings is
// on screen shows it. A reload forgets it, as the code is never stored.

/** The flow that made the code: turning encryption on, or a restore over an unreadable file. */
export type CodeSource = "turn-on" | "restore";

let held: { source: CodeSource; code: string } | null = null;
const listeners = new Set<() => void>();

function tell(): void {
  for (const listener of listeners) listener();
}

export function holdRecoveryCode(source: CodeSource, code: string): void {
  held = { source, code };
  tell();
}

export function forgetRecoveryCode(): void {
  held = null;
  tell();
}

/** The code of `source` still waiting for its Done, or null. */
export function heldRecoveryCode(source: CodeSource): string | null {
  return held?.source === source ? held.code : null;
}

export function onHeldRecoveryCodeChanged(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
