// A locked data store under every test of a view's file: the host's encrypted data cannot be
// opened, so the view shows no data and refuses each change; the toasts it raises are kept.

import { afterEach, beforeEach } from "vitest";
import { resetEncryptedStateCache } from "../data/encryptedState";
import { setHostBridgeForTests } from "../platform/host";
import { FakeBridge } from "./fakeBridge";
import { withLockedHost } from "./hostFixtures";

export interface LockedStoreTests {
  /** The titles of the toasts raised in the current test, in order. */
  readonly toasts: unknown[];
  /** The current test's host. */
  bridge(): FakeBridge;
}

/** Registers the hooks; call it at the top of a test file. */
export function useLockedStoreTests(): LockedStoreTests {
  const toasts: unknown[] = [];
  let bridge: FakeBridge | null = null;
  const onToast = (event: Event) => toasts.push((event as CustomEvent<{ title?: string }>).detail.title);
  beforeEach(() => {
    toasts.length = 0;
    bridge = new FakeBridge();
    withLockedHost(bridge);
    setHostBridgeForTests(bridge);
    // The view of the test before may write as it unmounts, after the reset in afterEach.
    resetEncryptedStateCache();
    window.addEventListener("korvane:toast", onToast);
  });
  afterEach(() => {
    window.removeEventListener("korvane:toast", onToast);
    setHostBridgeForTests(undefined);
    resetEncryptedStateCache();
  });
  return {
    toasts,
    bridge() {
      if (bridge === null) throw new Error("the locked host exists only inside a test");
      return bridge;
    },
  };
}
