// The studio over a locked store: the history and the schedule refuse every change with the
// locked toast, and no button claims that something was kept.

import { fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { askByHand, pendingAsks, settleView } from "../../test/fakeAskAi";
import { walletStandIn } from "../../test/walletStandIn";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { MarketingView } from "./MarketingView";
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

const variantCard = (letter: "B" | "C") => screen.getByRole("article", { name: `Variant ${letter}` });

describe("a locked store", () => {
  it("refuses to keep the draft, the plan and a variant, and no button says they were kept", async () => {
    renderInShell(
      <TokenWalletContext value={walletStandIn([])}>
        <MarketingView />
      </TokenWalletContext>,
      "marketing",
    );
    await settleView();
    fireEvent.change(screen.getByRole("textbox", { name: /Content \/ product description/ }), { target: { value: "Launch" } });
    await settleView();
    fireEvent.click(screen.getByRole("button", { name: "Generate" }));
    await settleView();
    await pendingAsks[0]!.reply("Launch text", 10);
    expect(toasts).toEqual(["Data is locked"]);

    fireEvent.click(screen.getByRole("button", { name: "Save draft" }));
    await settleView();
    expect(toasts).toHaveLength(2);
    expect(screen.getByRole("button", { name: "Save draft" })).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Schedule post" }));
    await settleView();
    expect(toasts).toHaveLength(3);
    expect(screen.getByRole("button", { name: "Schedule post" })).toBeTruthy();
    expect(document.querySelectorAll(".mk-agenda__entry")).toHaveLength(0);

    fireEvent.click(within(variantCard("B")).getByRole("button", { name: "Generate variant B" }));
    await settleView();
    await pendingAsks.at(-1)!.reply("Variant B text", 5);
    expect(toasts).toHaveLength(4);
    // Still to be kept: Save stays offered and asks again.
    fireEvent.click(within(variantCard("B")).getByRole("button", { name: "Save" }));
    await settleView();
    expect(toasts).toHaveLength(5);
    expect(within(variantCard("B")).getByRole("button", { name: "Save" })).toHaveProperty("disabled", false);
    expect(new Set(toasts)).toEqual(new Set(["Data is locked"]));
    expect(document.querySelectorAll(".mk-history__title")).toHaveLength(0);
  });
});
