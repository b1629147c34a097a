// The recovery code between the host's answer and the user's Done. It lives outside the view so
// that leaving Settings while encryption is being turned on does not take the code along: the
// view comes back and shows it. A reload forgets it, as the code is never stored.

let held: string | null = null;

export function holdRecoveryCode(code: string): void {
  held = code;
}

/** The code still waiting for its Done, or null. */
export function heldRecoveryCode(): string | null {
  return held;
}

export function forgetRecoveryCode(): void {
  held = null;
}
