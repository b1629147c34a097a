// Starts a run of the data layer on one of its three back ends, seeded with a data map, and
// reads back what reached persistent storage.

import type { DataMap } from "../data/dataMap";
import { FakeBridge } from "./fakeBridge";
import { startRun } from "./freshModules";
import { withEncryptedHost, withPlainHost } from "./hostFixtures";

export type BackendName = "encrypted" | "plain" | "browser";
export const BACKEND_NAMES: readonly BackendName[] = ["encrypted", "plain", "browser"];

export type Run = Awaited<ReturnType<typeof startRun>>;

export interface BackendRun extends Run {
  bridge: FakeBridge | undefined;
  /** The data map as persisted (encrypted: the last enc_save after a flush). */
  persisted(): Promise<DataMap>;
}

export async function startBackendRun(name: BackendName, seed: DataMap = {}): Promise<BackendRun> {
  localStorage.clear();
  if (name === "browser") {
    for (const [key, value] of Object.entries(seed)) {
      localStorage.setItem(`korvane:${key}`, JSON.stringify(value));
    }
    const run = await startRun(undefined);
    return {
      ...run,
      bridge: undefined,
      async persisted() {
        const map: DataMap = {};
        for (let index = 0; index < localStorage.length; index += 1) {
          const key = localStorage.key(index) ?? "";
          if (!key.startsWith("korvane:")) continue;
          map[key.slice("korvane:".length)] = JSON.parse(localStorage.getItem(key) ?? "");
        }
        return map;
      },
    };
  }
  const bridge = new FakeBridge();
  if (name === "encrypted") {
    const host = withEncryptedHost(bridge, seed);
    const run = await startRun(bridge);
    return {
      ...run,
      bridge,
      async persisted() {
        await run.encryptedWriter.flushEncryptedSave();
        const last = host.saved.at(-1);
        return last === undefined ? seed : (JSON.parse(last) as DataMap);
      },
    };
  }
  const file = withPlainHost(bridge, new Map(Object.entries(seed)));
  const run = await startRun(bridge);
  return { ...run, bridge, persisted: async () => Object.fromEntries(file) };
}
