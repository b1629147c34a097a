// Translate over a locked store: the translation is shown, the history stays empty and the
// refused entry is told with the locked toast.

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
import { TranslateView } from "./TranslateView";

vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof askByHand>) => askByHand(...args)),
}));

useCleanShellTests();
const toasts: unknown[] = [];
const onToast = (event: Event) => toasts.push((event as CustomEvent<{ title?: string }>).detail.title);
beforeEach(() => {
  pendingAsks.length = 0;
  toasts.length = 0;
  const bridge = new FakeBridge();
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
  it("shows the translation, keeps the history empty and says the entry was refused", async () => {
    renderInShell(
      <TokenWalletContext value={walletStandIn([])}>
        <TranslateView />
      </TokenWalletContext>,
      "translate",
    );
    await settleView();
    expect(screen.getByText("No translations yet. Your saved translations will appear here.")).toBeTruthy();
    fireEvent.change(screen.getByRole("textbox", { name: "Source text" }), { target: { value: "Xin chào" } });
    await settleView();
    fireEvent.click(screen.getByRole("button", { name: "Translate" }));
    await settleView();
    await pendingAsks[0]!.reply("Hello", 95);
    await settleView();
    expect(document.querySelector(".translate-output")?.textContent).toBe("Hello");
    expect(document.querySelector(".translate-meta")?.textContent).toContain("Used ~95 tokens");
    expect(toasts).toEqual(["Data is locked"]);
    expect(document.querySelectorAll(".translate-hist")).toHaveLength(0);
    expect(screen.getByRole("button", { name: "Copy" })).toHaveProperty("disabled", false);
  });
});
