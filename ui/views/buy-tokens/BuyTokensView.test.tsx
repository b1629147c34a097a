import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { getSetting } from "../../data/settings";
import { NavProbe, renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { walletStandIn } from "../../test/walletStandIn";
import type { TokenWallet } from "../../wallet/tokenWallet";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { BuyTokensView } from "./BuyTokensView";
import { AUTO_TOPUP_SETTING } from "./model/autoTopup";

useCleanShellTests();
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const wallet: TokenWallet = { ...walletStandIn(), balance: 1_234_567 };

function renderView() {
  return renderInShell(
    <TokenWalletContext.Provider value={wallet}>
      <BuyTokensView />
      <NavProbe />
    </TokenWalletContext.Provider>,
    "buy-token",
  );
}

const summary = () => screen.getByTestId("order-summary");

describe("Buy tokens", () => {
  it("shows the balance grouped with full stops", () => {
    renderView();
    expect(screen.getByTestId("buytoken-balance").textContent).toBe("Balance: 1.234.567 tokens");
  });

  it("puts the chosen pack in the summary and prices it with a lower-case promo code", () => {
    renderView();
    expect(within(summary()).getByText("Choose a token pack above to see the summary.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /500\.000 tokens/ }));
    expect(screen.getByRole("button", { name: /500\.000 tokens/ }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByTestId("summary-pack").textContent).toBe("500.000 tokens");
    expect(screen.getByTestId("summary-total").textContent).toBe("S$12");

    fireEvent.change(screen.getByPlaceholderText("Enter promo code"), { target: { value: "  freshie " } });
    fireEvent.click(screen.getByRole("button", { name: "Apply" }));
    expect(screen.getByTestId("promo-result").textContent).toBe(" Applied code FRESHIE — 15% off.");
    expect(screen.getByTestId("summary-discount").textContent).toBe("− 2 S$");
    expect(screen.getByTestId("summary-total").textContent).toBe("S$10");

    // Another pack keeps the applied code.
    fireEvent.click(screen.getByRole("button", { name: /10\.000\.000 tokens/ }));
    expect(screen.getByTestId("summary-discount").textContent).toBe("− 27 S$");
    expect(screen.getByTestId("summary-total").textContent).toBe("S$153");

    fireEvent.change(screen.getByPlaceholderText("Enter promo code"), { target: { value: "FREE100" } });
    fireEvent.click(screen.getByRole("button", { name: "Apply" }));
    expect(screen.getByRole("alert").textContent).toBe("Invalid or expired code.");
    expect(screen.queryByTestId("summary-discount")).toBeNull();
    expect(screen.getByTestId("summary-total").textContent).toBe("S$180");
  });

  it("clears the selection when switching to monthly plans, where the free plan cannot be bought", () => {
    renderView();
    fireEvent.click(screen.getByRole("button", { name: /100\.000 tokens/ }));
    fireEvent.click(screen.getByRole("button", { name: "Monthly" }));
    expect(within(summary()).getByText("Choose a token pack above to see the summary.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Included — no purchase" }) as HTMLButtonElement).disabled).toBe(true);
    const standard = screen.getByText("Standard").closest("[data-plan]") as HTMLElement;
    fireEvent.click(within(standard).getByRole("button", { name: "Subscribe" }));
    expect(screen.getByTestId("summary-pack").textContent).toBe("Standard subscription (monthly)");
    expect(within(summary()).getByText("+5.000.000 tokens / mo")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "One-time" }));
    expect(within(summary()).getByText("Choose a token pack above to see the summary.")).toBeTruthy();
  });

  it("keeps the payment tile and the applied code when switching between packs and plans", () => {
    renderView();
    fireEvent.click(screen.getByRole("button", { name: /500\.000 tokens/ }));
    fireEvent.click(screen.getByRole("button", { name: "PayNow" }));
    fireEvent.change(screen.getByPlaceholderText("Enter promo code"), { target: { value: "TAKE10" } });
    fireEvent.click(screen.getByRole("button", { name: "Apply" }));
    fireEvent.click(screen.getByRole("button", { name: "Monthly" }));
    expect(within(summary()).getByText("Choose a token pack above to see the summary.")).toBeTruthy();
    const lite = screen.getByText("Lite").closest("[data-plan]") as HTMLElement;
    fireEvent.click(within(lite).getByRole("button", { name: "Subscribe" }));
    expect(screen.getByRole("button", { name: "PayNow" }).getAttribute("aria-pressed")).toBe("true");
    expect(within(summary()).getByText("PayNow")).toBeTruthy();
    expect(screen.getByTestId("summary-discount").textContent).toBe("− 1 S$");
    expect(screen.getByTestId("summary-total").textContent).toBe("S$5");
  });

  it("opens the pricing page of the web site and says where", () => {
    const opened = vi.spyOn(window, "open").mockReturnValue(null);
    renderView();
    fireEvent.click(screen.getByRole("button", { name: /500\.000 tokens/ }));
    fireEvent.click(screen.getByRole("button", { name: "Pay" }));
    expect(opened).toHaveBeenCalledWith("http://127.0.0.1:8787/pricing", "_blank", "noopener,noreferrer");
    expect(screen.getByText("Opening secure checkout on 127.0.0.1 in your browser…")).toBeTruthy();
  });

  it("says a receipt cannot be saved outside the desktop app, and the message goes after 3.4 s", async () => {
    renderView();
    vi.useFakeTimers();
    const firstRow = document.querySelector('[data-row="1"]') as HTMLElement;
    await act(async () => {
      fireEvent.click(within(firstRow).getByRole("button", { name: "Save" }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByText("Save cancelled or unavailable.")).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(3_399);
    });
    expect(screen.queryByText("Save cancelled or unavailable.")).not.toBeNull();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(screen.queryByText("Save cancelled or unavailable.")).toBeNull();
  });

  it("stores the auto top-up threshold as it is typed, and puts it back when the field is left blank", async () => {
    renderView();
    fireEvent.click(screen.getByRole("switch", { name: "Enable auto top-up" }));
    const field = (await screen.findByRole("spinbutton", { name: "Auto top-up threshold (tokens)" })) as HTMLInputElement;
    expect(field.value).toBe("50000");
    await waitFor(async () => expect(await getSetting(AUTO_TOPUP_SETTING, null)).toEqual({ on: true, threshold: 50_000, pack: "500.000 tokens" }));

    fireEvent.focus(field);
    fireEvent.change(field, { target: { value: "20.000" } });
    expect(field.value).toBe("20.000");
    await waitFor(async () => expect(await getSetting(AUTO_TOPUP_SETTING, null)).toMatchObject({ threshold: 20_000 }));

    fireEvent.change(field, { target: { value: "" } });
    expect(field.value).toBe("");
    fireEvent.blur(field);
    expect(field.value).toBe("20000");
    expect(await getSetting(AUTO_TOPUP_SETTING, null)).toMatchObject({ threshold: 20_000 });

    fireEvent.keyDown(field, { key: "ArrowUp" });
    expect(field.value).toBe("21000");
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "2.000.000 tokens" } });
    await waitFor(async () => expect(await getSetting(AUTO_TOPUP_SETTING, null)).toEqual({ on: true, threshold: 21_000, pack: "2.000.000 tokens" }));
  });

  it("leads to Accounting and to the mailbox", () => {
    renderView();
    fireEvent.click(screen.getByRole("button", { name: "View all in Accounting" }));
    expect(screen.getByTestId("active").textContent).toBe("accounting");
    fireEvent.click(screen.getByRole("button", { name: /Contact support/ }));
    expect(screen.getByTestId("active").textContent).toBe("email");
  });
});
