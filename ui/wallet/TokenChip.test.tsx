import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../data/settings";
import { NavProbe, renderInShell, useCleanShellTests } from "../shell/testSupport";
import { FakeService } from "../test/fakeService";
import { TokenChip } from "./TokenChip";
import { TokenProvider } from "./TokenProvider";

vi.mock("../shell/notify", () => ({ notify: vi.fn(async () => undefined) }));

useCleanShellTests();

let service: FakeService;
beforeEach(async () => {
  service = new FakeService().install();
  await setSetting("token.autoDaily", false);
  await setSetting("auth.jwt", "tok");
});
afterEach(() => vi.unstubAllGlobals());

async function renderChip() {
  renderInShell(
    <TokenProvider>
      <TokenChip />
      <NavProbe />
    </TokenProvider>,
  );
  await act(() => new Promise((done) => setTimeout(done, 0)));
}

describe("token chip", () => {
  it("shows the grouped balance, claims on click and then shows the claimed state", async () => {
    service
      .route("GET /tokens/balance", { body: { balance: 12_500, canClaimDaily: true } })
      .route("POST /tokens/claim-daily", { body: { granted: 1_000, wallet: { balance: 13_500 } } });
    await renderChip();
    expect(document.querySelector(".chip__amount")?.textContent).toBe("12,500");
    fireEvent.click(screen.getByRole("button", { name: /Claim daily tokens/ }));
    expect(await screen.findByText("Claimed today")).toBeTruthy();
    expect(document.querySelector(".chip__amount")?.textContent).toBe("13,500");
    expect(screen.queryByRole("button", { name: /Claim daily tokens/ })).toBeNull();
  });

  it("opens Buy tokens from the balance pill", async () => {
    service.route("GET /tokens/balance", { body: { balance: 1, canClaimDaily: false } });
    await renderChip();
    fireEvent.click(screen.getByRole("button", { name: "Buy more tokens" }));
    expect(screen.getByTestId("active").textContent).toBe("buy-token");
  });
});
