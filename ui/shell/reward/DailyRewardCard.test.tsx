import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../../data/settings";
import type { TokenReward, TokenWallet } from "../../wallet/tokenWallet";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { LanguageProvider } from "../language/LanguageProvider";
import { useCleanShellTests } from "../testSupport";
import { DailyRewardCard } from "./DailyRewardCard";

useCleanShellTests();

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

/** A wallet whose rewards the test hands out, numbered as the real wallet numbers them. */
function renderCard() {
  const clearReward = vi.fn();
  let grant: (amount: number) => void = () => undefined;
  let seq = 0;
  function Wallet() {
    const [reward, setReward] = useState<TokenReward | null>(null);
    grant = (amount) => setReward({ amount, seq: ++seq });
    const wallet: TokenWallet = {
      balance: 0,
      claimedToday: false,
      loading: false,
      offline: false,
      reward,
      claimDaily: () => undefined,
      spend: () => undefined,
      refresh: () => undefined,
      clearReward: () => {
        clearReward();
        setReward(null);
      },
    };
    return (
      <TokenWalletContext.Provider value={wallet}>
        <DailyRewardCard />
      </TokenWalletContext.Provider>
    );
  }
  render(
    <LanguageProvider>
      <Wallet />
    </LanguageProvider>,
  );
  return { grant: (amount: number) => act(() => grant(amount)), clearReward };
}

const pass = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const amount = () => document.querySelector(".reward-card__amount")?.textContent ?? null;

describe("daily reward card", () => {
  it("shows the grant for 2.6 seconds in a polite status region and takes it off the wallet", () => {
    const wallet = renderCard();
    const live = screen.getByRole("status");
    expect(live.getAttribute("aria-live")).toBe("polite");
    expect(amount()).toBeNull();

    wallet.grant(20000);
    expect(amount()).toBe("+20,000");
    expect(live.textContent).toContain("Daily free tokens");
    expect(wallet.clearReward).toHaveBeenCalledTimes(1);
    pass(2599);
    expect(amount()).toBe("+20,000");
    pass(1);
    expect(amount()).toBeNull();
  });

  it("shows two equal grants in a row as two cards", () => {
    const wallet = renderCard();
    wallet.grant(1000);
    const first = document.querySelector(".reward-card");
    pass(2600);
    expect(amount()).toBeNull();
    wallet.grant(1000);
    expect(amount()).toBe("+1,000");
    expect(document.querySelector(".reward-card")).not.toBe(first);
    expect(wallet.clearReward).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["another amount", 500, "+500"],
    ["the same amount", 1000, "+1,000"],
  ])("a grant of %s while the card shows replaces it and restarts the timer", (_case, second, shown) => {
    const wallet = renderCard();
    wallet.grant(1000);
    pass(2000);
    wallet.grant(second);
    expect(amount()).toBe(shown);
    expect(document.querySelectorAll(".reward-card").length).toBe(1);
    pass(2599);
    expect(amount()).toBe(shown);
    pass(1);
    expect(amount()).toBeNull();
  });

  it("hides at once on Dismiss, and a later grant still shows", () => {
    const wallet = renderCard();
    wallet.grant(1234567);
    expect(amount()).toBe("+1,234,567");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(amount()).toBeNull();
    wallet.grant(300);
    expect(amount()).toBe("+300");
    pass(2600);
    expect(amount()).toBeNull();
  });

  it("draws the six sparkles at their places", () => {
    const wallet = renderCard();
    wallet.grant(20000);
    const places = Array.from(document.querySelectorAll<HTMLElement>(".reward-card__sparkle")).map((star) => [
      star.style.left,
      star.style.top,
      star.style.fontSize,
      star.style.animationDelay,
    ]);
    expect(places).toEqual([
      ["8%", "22%", "16px", "0s"],
      ["84%", "14%", "20px", "0.12s"],
      ["20%", "78%", "13px", "0.22s"],
      ["92%", "66%", "15px", "0.3s"],
      ["50%", "6%", "18px", "0.08s"],
      ["68%", "88%", "12px", "0.34s"],
    ]);
  });

  it("speaks Vietnamese", async () => {
    await setSetting("lang", "vi");
    const wallet = renderCard();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    wallet.grant(20000);
    expect(screen.getByRole("status").textContent).toContain("Token miễn phí hằng ngày");
    expect(screen.getByRole("button", { name: "Đóng" })).toBeTruthy();
  });
});
