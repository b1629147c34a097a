// The one module that touches the native host's bridge object.

export interface HostBridge {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  convertFileSrc(path: string): string;
}

declare global {
  interface Window {
    __KORVANE_HOST__?: HostBridge;
  }
}

const bridge: HostBridge | undefined = typeof window === "undefined" ? undefined : window.__KORVANE_HOST__;

/** True inside the desktop host; fixed for the whole run. */
export const isDesktop: boolean = bridge !== undefined;

export function hostBridge(): HostBridge | undefined {
  return bridge;
}
