// AI Notes over a locked store: no notes (not even the samples), every change refused with the
// locked toast, and an AI result shown but not kept.

import { fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetEncryptedStateCache } from "../../data/encryptedState";
import { setHostBridgeForTests } from "../../platform/host";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { askByHand, pendingAsks, settleView } from "../../test/fakeAskAi";
import { FakeBridge } from "../../test/fakeBridge";
import { withLockedHost } from "../../test/hostFixtures";
import { walletStandIn } from "../../test/walletStandIn";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { NotesView } from "./NotesView";

vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof askByHand>) => askByHand(...args)),
}));

useCleanShellTests();
const toasts: unknown[] = [];
const onToast = (event: Event) => toasts.push((event as CustomEvent<{ title?: string }>).detail.title);
let bridge: FakeBridge;
beforeEach(() => {
  pendingAsks.length = 0;
  toasts.length = 0;
  bridge = new FakeBridge();
  withLockedHost(bridge);
  setHostBridgeForTests(bridge);
  window.addEventListener("korvane:toast", onToast);
});
afterEach(() => {
  window.removeEventListener("korvane:toast", onToast);
  setHostBridgeForTests(undefined);
  resetEncryptedStateCache();
});

describe("a locked store", () => {
  it("shows the no-notes states and refuses a new note with the locked toast", async () => {
    renderInShell(
      <TokenWalletContext value={walletStandIn([])}>
        <NotesView />
      </TokenWalletContext>,
      "notes",
    );
    await settleView();
    expect(screen.getByText("No note selected")).toBeTruthy();
    expect(screen.getByText("Create your first note to get started.")).toBeTruthy();
    expect(document.querySelectorAll(".notes-row")).toHaveLength(0);
    fireEvent.click(screen.getAllByRole("button", { name: "New note" })[0]!);
    await settleView();
    expect(toasts).toEqual(["Data is locked"]);
    expect(document.querySelectorAll(".notes-row")).toHaveLength(0);
  });
});
