// Each data-layer test starts a new "run": module state (the encrypted state, the store handle,
// the pending save) is fresh, and the given bridge (or none) is installed before first use.

import { vi } from "vitest";
import type { HostBridge } from "../platform/host";

export async function startRun(bridge: HostBridge | undefined) {
  vi.resetModules();
  const host = await import("../platform/host");
  host.setHostBridgeForTests(bridge);
  return {
    workData: await import("../data/workData"),
    settings: await import("../data/settings"),
    wholeMap: await import("../data/wholeMap"),
    encryptedState: await import("../data/encryptedState"),
    encryptedWriter: await import("../data/encryptedWriter"),
    dataLocation: await import("../data/dataLocation"),
    saveStatus: await import("../data/saveStatus"),
    pendingWrites: await import("../data/pendingWrites"),
    encryptionSwitch: await import("../data/encryptionSwitch"),
  };
}
