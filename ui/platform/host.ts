// The one module that touches the native host's bridge object.

export interface HostBridge {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  convertFileSrc(path: string): string;
  /** The cloud service's API base the host lets the page reach (its HTTP plug-in allows only this origin). */
  readonly apiBase?: string;
  /**
   * The host's answer to app_start_state, asked for by the bridge script before the page's own
   * scripts run (read through platform/startState).
   */
  readonly startState?: Promise<unknown>;
}

declare global {
  interface Window {
    __KORVANE_HOST__?: HostBridge;
  }
}

let bridge: HostBridge | undefined = typeof window === "undefined" ? undefined : window.__KORVANE_HOST__;

/**
 * True inside the desktop host; fixed for the whole run. Declared with `let` only so that
 * `setHostBridgeForTests` can move it together with the bridge (importers see the live value).
 */
export let isDesktop: boolean = bridge !== undefined;

export function hostBridge(): HostBridge | undefined {
  return bridge;
}

/** Test seam: installs (or removes, with undefined) the bridge for the rest of the run. */
export function setHostBridgeForTests(replacement: HostBridge | undefined): void {
  bridge = replacement;
  isDesktop = replacement !== undefined;
}

export type HostErrorCode =
  /** Called outside the desktop host. */
  | "desktop-only"
  /** The host or a plug-in answered with an error sentence. */
  | "host-failed";

/** A failed host call; `message` is the sentence to show as it is. */
export class HostError extends Error {
  readonly code: HostErrorCode;

  constructor(code: HostErrorCode, message: string) {
    super(message);
    this.name = "HostError";
    this.code = code;
  }
}

/** The bridge rejects with the host's sentence; anything else is turned into text. */
function sentenceOf(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  return String(reason);
}

/**
 * Calls a host command or plug-in operation. The result type is the command's documented
 * answer; the host is trusted to keep to it. Fails with a HostError.
 */
export async function invoke<T>(name: string, args?: Record<string, unknown>): Promise<T> {
  const current = bridge;
  if (current === undefined) {
    throw new HostError("desktop-only", "This only works in the desktop app.");
  }
  try {
    return (await current.invoke(name, args)) as T;
  } catch (reason) {
    throw new HostError("host-failed", sentenceOf(reason));
  }
}
