// Renders the Files view as the app does (language, wallet, navigation) over a fake bridge that
// holds an in-memory disk, a plain data store and the cloud service behind the HTTP plug-in.

import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach } from "vitest";
import { resetPlainStoreForTests } from "../../../data/plainStoreBackend";
import { setHostBridgeForTests } from "../../../platform/host";
import { LanguageProvider } from "../../../shell/language/LanguageProvider";
import { NavProvider } from "../../../shell/nav/NavProvider";
import { FakeBridge } from "../../../test/fakeBridge";
import { FakeService } from "../../../test/fakeService";
import { withPlainHost } from "../../../test/hostFixtures";
import { TokenProvider } from "../../../wallet/TokenProvider";
import { FilesView } from "../FilesView";
import { FakeDisk } from "./fakeDisk";

export interface FilesMachine {
  bridge: FakeBridge;
  disk: FakeDisk;
  service: FakeService;
  /** The plain data file: "setting.files.root" and the like. */
  store: Map<string, unknown>;
}

/** A desktop machine with an empty store, a home folder and a signed-out keychain. */
export function desktopMachine(): FilesMachine {
  const bridge = new FakeBridge();
  const store = withPlainHost(bridge);
  const disk = new FakeDisk().serve(bridge);
  const service = new FakeService();
  bridge
    .answer("keychain_get", null)
    .answer("keychain_set", null)
    .answer("plugin:http|cancel", null)
    .handle("plugin:http|fetch", async (args) => {
      const response = await service.fetch(String(args.url), {
        method: String(args.method),
        headers: args.headers as Record<string, string>,
        body: typeof args.body === "string" ? args.body : undefined,
      });
      return { status: response.status, body: await response.text() };
    });
  setHostBridgeForTests(bridge);
  // A new machine is a new run: nothing of the last test's store is held in memory.
  resetPlainStoreForTests();
  return { bridge, disk, service, store };
}

export async function settle(rounds = 3): Promise<void> {
  for (let i = 0; i < rounds; i++) await act(() => new Promise((done) => setTimeout(done, 0)));
}

export async function renderFiles() {
  const rendered = render(
    <LanguageProvider>
      <TokenProvider>
        <NavProvider initial="files">
          <FilesView />
        </NavProvider>
      </TokenProvider>
    </LanguageProvider>,
  );
  await settle(6);
  return rendered;
}

/** jsdom lays nothing out; the virtual list needs a viewport to put rows in. */
export function giveElementsASize(): void {
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => 800 });
  Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => 900 });
}

/** The workspace folder the Files tests choose as the root. */
export const TEST_ROOT = "/home/ana/Work";

/**
 * Registers the hooks every Files view test file needs (sized elements, a fresh desktop machine
 * and storage per test, unmounting after it) and answers the current test's machine.
 */
export function useFilesMachine(): () => FilesMachine {
  let machine: FilesMachine | null = null;
  beforeAll(giveElementsASize);
  beforeEach(() => {
    localStorage.clear();
    machine = desktopMachine();
  });
  afterEach(cleanup);
  return () => {
    if (machine === null) throw new Error("the Files machine exists only inside a test");
    return machine;
  };
}
