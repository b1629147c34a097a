// Translate over a locked store: the translation is shown, the history stays empty and the
// refused entry is told with the locked toast.

import { fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { askByHand, pendingAsks, settleView } from "../../test/fakeAskAi";
import { walletStandIn } from "../../test/walletStandIn";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { TranslateView } from "./TranslateView";
import { useLockedStoreTests } from "../../test/lockedStore";

vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof askByHand>) => askByHand(...args)),
}));

useCleanShellTests();
const { toasts } = useLockedStoreTests();
beforeEach(() => {
  pendingAsks.length = 0;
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
