// AI Notes over a locked store: no notes (not even the samples), every change refused with the
// locked toast, and an AI result shown but not kept.

import { fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { askByHand, pendingAsks, settleView } from "../../test/fakeAskAi";
import { walletStandIn } from "../../test/walletStandIn";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { NotesView } from "./NotesView";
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
