// Renders the Settings view in the shell's providers with a wallet stand-in, on a fresh run of
// the data layer over the given desktop host (or in the browser build without one).

import { act } from "@testing-library/react";
import { afterEach, beforeEach } from "vitest";
import { resetEncryptedStateCache } from "../../../data/encryptedState";
import { cancelScheduledEncryptedSave, flushEncryptedSave } from "../../../data/encryptedWriter";
import { resetPlainStoreForTests } from "../../../data/plainStoreBackend";
import { resetSaveStatusForTests } from "../../../data/saveStatus";
import { setHostBridgeForTests } from "../../../platform/host";
import { renderInShell, useCleanShellTests } from "../../../shell/testSupport";
import { useNav } from "../../../shell/useNav";
import type { TokenWallet } from "../../../wallet/tokenWallet";
import { TokenWalletContext } from "../../../wallet/tokenWallet";
import { SettingsView } from "../SettingsView";
import { forgetRecoveryCode } from "../model/heldRecoveryCode";
import type { FakeDesktop } from "./fakeDesktop";

export function wallet(fields: Partial<TokenWallet> = {}): TokenWallet {
  const idle = () => undefined;
  return {
    balance: 12_345,
    claimedToday: false,
    loading: false,
    offline: false,
    reward: null,
    claimDaily: idle,
    spend: idle,
    refresh: idle,
    clearReward: idle,
    ...fields,
  };
}

/** Each test starts a new run of the data layer; the host is removed afterwards. */
export function useSettingsTestRun(): void {
  useCleanShellTests();
  beforeEach(() => {
    cancelScheduledEncryptedSave();
    resetEncryptedStateCache();
    resetPlainStoreForTests();
    resetSaveStatusForTests();
    forgetRecoveryCode();
  });
  afterEach(() => {
    setHostBridgeForTests(undefined);
    cancelScheduledEncryptedSave();
    resetEncryptedStateCache();
    resetPlainStoreForTests();
    resetSaveStatusForTests();
  });
}

/** Lets pending reads and writes of the data layer settle. */
export async function settle(): Promise<void> {
  await act(() => new Promise((done) => setTimeout(done, 0)));
  await act(() => new Promise((done) => setTimeout(done, 0)));
}

export async function renderSettings(desktop?: FakeDesktop, tokens: TokenWallet = wallet()) {
  setHostBridgeForTests(desktop?.bridge);
  const rendered = renderInShell(
    <TokenWalletContext value={tokens}>
      <SettingsView />
    </TokenWalletContext>,
    "settings",
  );
  await settle();
  return rendered;
}

/** Settings while it is the active view, as the window shows one view at a time, and a way out and back. */
function SettingsAmongViews() {
  const { active, navigate } = useNav();
  return (
    <>
      <output data-testid="active-view">{active}</output>
      <button type="button" onClick={() => navigate("files")}>
        Go to Files
      </button>
      <button type="button" onClick={() => navigate("settings")}>
        Go to Settings
      </button>
      {active === "settings" && <SettingsView />}
    </>
  );
}

/** Settings as one view among others: the buttons "Go to Files" and "Go to Settings" switch. */
export async function renderSettingsAmongViews(desktop: FakeDesktop) {
  setHostBridgeForTests(desktop.bridge);
  renderInShell(
    <TokenWalletContext value={wallet()}>
      <SettingsAmongViews />
    </TokenWalletContext>,
    "settings",
  );
  await settle();
}

/** Writes any encrypted save still waiting, so the fake host's file is current. */
export async function flushSaves(): Promise<void> {
  await act(() => flushEncryptedSave());
}

/** The row whose data-row attribute is `name`. */
export function row(name: string): HTMLElement {
  const found = document.querySelector<HTMLElement>(`[data-row="${name}"]`);
  if (found === null) throw new Error(`no row ${name}`);
  return found;
}

export function activityLabels(map: Record<string, unknown>): string[] {
  const log = map["settings.cache.log"];
  return Array.isArray(log) ? log.map((entry: { label: string }) => entry.label) : [];
}
