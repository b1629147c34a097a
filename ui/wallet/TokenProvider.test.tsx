import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../data/settings";
import { notify } from "../shell/notify";
import type { FakeAnswer } from "../test/fakeService";
import { FakeService } from "../test/fakeService";
import { balanceAfterClaim } from "./claimArithmetic";
import { TokenProvider } from "./TokenProvider";
import type { TokenWallet } from "./tokenWallet";
import { useTokens } from "./useTokens";

vi.mock("../shell/notify", () => ({ notify: vi.fn(async () => undefined) }));

let service: FakeService;
let wallet: TokenWallet | undefined;
const signInRequests: Event[] = [];
const recordSignIn = (event: Event) => signInRequests.push(event);

/** Every wallet value the probe was rendered with, in order. */
const renders: TokenWallet[] = [];

function Probe() {
  wallet = useTokens();
  renders.push(wallet);
  return null;
}

function current(): TokenWallet {
  if (wallet === undefined) throw new Error("no wallet");
  return wallet;
}

async function flush(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function mount() {
  render(
    <TokenProvider>
      <Probe />
    </TokenProvider>,
  );
  await flush();
}

const balanceReads = () => service.requestsTo("GET /tokens/balance").length;
const lowWarnings = () => vi.mocked(notify).mock.calls.filter(([kind]) => kind === "lowToken");

beforeEach(async () => {
  vi.useFakeTimers();
  localStorage.clear();
  vi.mocked(notify).mockClear();
  wallet = undefined;
  renders.length = 0;
  signInRequests.length = 0;
  window.addEventListener("korvane:signin", recordSignIn);
  service = new FakeService().install();
  await setSetting("token.autoDaily", false);
});
afterEach(() => {
  cleanup();
  window.removeEventListener("korvane:signin", recordSignIn);
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

async function signedInWith(balance: number, canClaimDaily = false) {
  await setSetting("auth.jwt", "tok");
  service.route("GET /tokens/balance", { body: { balance, canClaimDaily, dailyGrant: 1000 } });
}

describe("balance read", () => {
  it("signed out at start: balance 0, not offline, the automatic claim opens sign-in, no low warning", async () => {
    await setSetting("token.autoDaily", true);
    await mount();
    await flush(1_000);
    expect(current()).toMatchObject({ balance: 0, claimedToday: false, loading: false, offline: false, reward: null });
    expect(signInRequests).toHaveLength(1);
    expect(service.sent).toEqual([]);
    expect(lowWarnings()).toEqual([]);
  });

  it("signing out does not ask to sign in again; a claim press still does", async () => {
    // Claimed already today, so the automatic claim has not run yet in this session.
    await setSetting("token.autoDaily", true);
    await signedInWith(60_000, false);
    await mount();
    await act(async () => setSetting("auth.jwt", ""));
    await flush(1_000);
    expect(current()).toMatchObject({ balance: 0, claimedToday: false, loading: false });
    expect(signInRequests).toHaveLength(0);
    expect(lowWarnings()).toEqual([]);
    const rendersBefore = renders.length;
    await act(async () => current().claimDaily());
    await flush();
    expect(signInRequests).toHaveLength(1);
    // Nothing is sent without a sign-in, so the wallet never shows itself loading for it.
    expect(renders.slice(rendersBefore).map((seen) => seen.loading)).not.toContain(true);
    expect(service.requestsTo("POST /tokens/claim-daily")).toHaveLength(0);
  });

  it("takes balance and claim state from the service with the bearer token", async () => {
    await signedInWith(70_000);
    await mount();
    expect(current()).toMatchObject({ balance: 70_000, claimedToday: true, loading: false, offline: false });
    expect(service.requestsTo("GET /tokens/balance")[0]?.headers).toEqual({ authorization: "Bearer tok" });
  });

  it("a 401 reads as signed out and keeps the stored token", async () => {
    await setSetting("auth.jwt", "tok");
    service.route("GET /tokens/balance", { status: 401, body: { error: "unauthorized" } });
    await mount();
    expect(current()).toMatchObject({ balance: 0, offline: false });
    expect(localStorage.length).toBeGreaterThan(0);
  });

  it("a failure keeps the balance, goes offline and retries every 2.5 s at most six times", async () => {
    await signedInWith(60_000);
    await mount();
    let status = 500;
    service.route("GET /tokens/balance", () => ({ status, body: { balance: 1 } }));
    await act(async () => current().refresh());
    await flush();
    expect(current()).toMatchObject({ balance: 60_000, offline: true });
    const readsBefore = balanceReads();
    await flush(2_400);
    expect(balanceReads()).toBe(readsBefore);
    await flush(100);
    expect(balanceReads()).toBe(readsBefore + 1);
    for (let i = 0; i < 10; i += 1) await flush(2_500);
    expect(balanceReads()).toBe(readsBefore + 6);
    status = 200;
    await act(async () => current().refresh());
    await flush();
    expect(current()).toMatchObject({ balance: 1, offline: false });
  });

  it("a balance answered after a sign-out does not come back on the chip", async () => {
    await signedInWith(60_000);
    await mount();
    let answer = (_: FakeAnswer) => {};
    service.route("GET /tokens/balance", () => new Promise<FakeAnswer>((resolve) => (answer = resolve)));
    void current().refresh();
    await flush();
    await act(async () => setSetting("auth.jwt", ""));
    await flush();
    expect(current()).toMatchObject({ balance: 0, loading: false });
    await act(async () => answer({ body: { balance: 60_000, canClaimDaily: false, dailyGrant: 1000 } }));
    await flush();
    expect(current()).toMatchObject({ balance: 0, claimedToday: false, loading: false, offline: false });
  });

  it("re-reads on sign-in and sign-out, and follows announced balances", async () => {
    await signedInWith(60_000);
    await mount();
    const readsBefore = balanceReads();
    await act(async () => setSetting("auth.jwt", "tok2"));
    await flush();
    expect(balanceReads()).toBe(readsBefore + 1);
    await act(async () => setSetting("lang", "vi"));
    await flush();
    expect(balanceReads()).toBe(readsBefore + 1);
    act(() => {
      window.dispatchEvent(new CustomEvent("korvane:balance", { detail: { balance: 123 } }));
    });
    expect(current().balance).toBe(123);
  });
});

describe("daily claim", () => {
  it.each<[string, number, { granted: number; walletBalance?: number; balance?: number }, number, number]>([
    ["wallet balance first", 5_000, { granted: 1_000, walletBalance: 6_000, balance: 9 }, 6_000, 1_000],
    ["top-level balance, nothing granted", 5_000, { granted: 0, balance: 5_200 }, 5_200, 200],
    ["neither balance", 5_000, { granted: 1_000 }, 6_000, 1_000],
    ["a lower balance", 5_000, { granted: 0, balance: 4_000 }, 4_000, 0],
  ])("%s", (_name, previous, answer, balance, celebrate) => {
    expect(balanceAfterClaim(previous, answer)).toEqual({ balance, celebrate });
  });

  it("a claim answered with granted 0 and balance 5200 celebrates 200, with seq counting up", async () => {
    await signedInWith(5_000, true);
    service.route("POST /tokens/claim-daily", { body: { granted: 0, balance: 5_200 } });
    await mount();
    await act(async () => current().claimDaily());
    await flush();
    expect(current()).toMatchObject({ balance: 5_200, claimedToday: true, reward: { amount: 200, seq: 1 } });
    expect(service.requestsTo("POST /tokens/claim-daily")[0]).toMatchObject({ headers: { authorization: "Bearer tok" }, body: undefined });
    act(() => current().clearReward());
    expect(current().reward).toBeNull();
  });

  it("claims automatically once at start when token.autoDaily is on", async () => {
    await setSetting("token.autoDaily", true);
    await signedInWith(5_000, true);
    service.route("POST /tokens/claim-daily", { body: { granted: 1_000, wallet: { balance: 6_000 } } });
    await mount();
    await flush(10);
    expect(current()).toMatchObject({ balance: 6_000, claimedToday: true, reward: { amount: 1_000, seq: 1 } });
    expect(service.requestsTo("POST /tokens/claim-daily")).toHaveLength(1);
  });

  it("409 marks the day as claimed without changing the balance or a reward", async () => {
    await signedInWith(5_000, true);
    service.route("POST /tokens/claim-daily", { status: 409, body: { error: "already_claimed" } });
    await mount();
    await act(async () => current().claimDaily());
    await flush();
    expect(current()).toMatchObject({ balance: 5_000, claimedToday: true, offline: false, reward: null });
  });

  it.each<[string, FakeAnswer]>([
    ["a failing status", { status: 500, body: {} }],
    ["a body that is not JSON", { status: 200, body: "oops" }],
  ])("%s sets offline and leaves the day unclaimed", async (_name, answer) => {
    await signedInWith(5_000, true);
    service.route("POST /tokens/claim-daily", answer);
    await mount();
    await act(async () => current().claimDaily());
    await flush();
    expect(current()).toMatchObject({ balance: 5_000, claimedToday: false, offline: true, loading: false });
  });

  it("does nothing once claimed", async () => {
    await signedInWith(5_000, false);
    await mount();
    await act(async () => current().claimDaily());
    expect(service.requestsTo("POST /tokens/claim-daily")).toHaveLength(0);
  });
});

describe("spend", () => {
  it.each([[0], [-5], [Number.NaN], [Number.POSITIVE_INFINITY], ["12" as unknown as number]])(
    "spend(%s) changes nothing and reads nothing",
    async (tokens) => {
      await signedInWith(10_000);
      await mount();
      const readsBefore = balanceReads();
      act(() => current().spend(tokens));
      await flush(2_000);
      expect(current().balance).toBe(10_000);
      expect(balanceReads()).toBe(readsBefore);
    },
  );

  it("lowers by the rounded value, not below 0, with two quick spends both counted", async () => {
    await signedInWith(100);
    await mount();
    act(() => {
      current().spend(12.6);
      current().spend(10);
    });
    expect(current().balance).toBe(77);
    act(() => current().spend(500));
    expect(current().balance).toBe(0);
  });

  it("three spends 500 ms apart cause one balance read, 1.5 s after the last", async () => {
    await signedInWith(10_000);
    await mount();
    const readsBefore = balanceReads();
    for (let i = 0; i < 3; i += 1) {
      act(() => current().spend(100));
      await flush(500);
    }
    expect(current().balance).toBe(9_700);
    await flush(999);
    expect(balanceReads()).toBe(readsBefore);
    await flush(1);
    expect(balanceReads()).toBe(readsBefore + 1);
    expect(current().balance).toBe(10_000);
    await flush(5_000);
    expect(balanceReads()).toBe(readsBefore + 1);
  });

  it("drops the pending refresh when the provider goes away", async () => {
    await signedInWith(10_000);
    await mount();
    const readsBefore = balanceReads();
    act(() => current().spend(100));
    cleanup();
    await flush(2_000);
    expect(balanceReads()).toBe(readsBefore);
  });
});

describe("low-balance warning", () => {
  // The auto top-up preference holds a line of its own; the warning must not follow it.
  const topUpAt50k = { on: true, threshold: 50_000, pack: "500.000 tokens" };

  it.each<[number, string | number | undefined, number]>([
    [2_000, undefined, 1],
    [2_001, undefined, 0],
    [900, "1000", 1],
    [1_000, "1000", 1],
    [1_001, "1000", 0],
    [4_000, "5000", 1],
    [5_001, "5000", 0],
    [1_500, "2000", 1],
    [2_500, "2000", 0],
    [2_000, "high", 1],
    [2_001, "3000", 0],
    [2_000, 99, 1],
  ])("balance %i with the line set to %j in Settings warns %i time(s), whatever auto top-up says", async (balance, line, warnings) => {
    await setSetting("buytoken.autoTopup", topUpAt50k);
    if (line !== undefined) await setSetting("token.lowBalanceThreshold", line);
    await signedInWith(balance);
    await mount();
    expect(lowWarnings()).toHaveLength(warnings);
  });

  it("warns a signed-in wallet at 0, stays quiet once it is signed out, and warns again after a sign-in", async () => {
    await signedInWith(0);
    await mount();
    expect(lowWarnings()).toEqual([["lowToken", "Low token balance", "You have 0 tokens left. Top up to keep using AI."]]);
    service.route("GET /tokens/balance", { body: { balance: 9_000, canClaimDaily: false, dailyGrant: 1000 } });
    await act(async () => setSetting("auth.jwt", "tok2"));
    await flush();
    await act(async () => setSetting("auth.jwt", ""));
    await flush(1_000);
    expect(current().balance).toBe(0);
    expect(lowWarnings()).toHaveLength(1);
    service.route("GET /tokens/balance", { body: { balance: 1_200, canClaimDaily: false, dailyGrant: 1000 } });
    await act(async () => setSetting("auth.jwt", "tok3"));
    await flush();
    expect(lowWarnings()).toHaveLength(2);
    expect(lowWarnings()[1]?.[2]).toBe("You have 1,200 tokens left. Top up to keep using AI.");
  });

  it("fires once per fall below the line and re-arms only above it", async () => {
    await signedInWith(6_000);
    await mount();
    const announce = async (balance: number) => {
      act(() => {
        window.dispatchEvent(new CustomEvent("korvane:balance", { detail: { balance } }));
      });
      await flush();
    };
    await announce(1_500);
    await announce(1_000);
    expect(lowWarnings()).toHaveLength(1);
    expect(lowWarnings()[0]?.[2]).toBe("You have 1,500 tokens left. Top up to keep using AI.");
    await announce(2_001);
    await announce(500);
    expect(lowWarnings()).toHaveLength(2);
  });

  it("holds the balance against a new line as soon as it is chosen in Settings", async () => {
    await setSetting("token.lowBalanceThreshold", "1000");
    await signedInWith(3_000);
    await mount();
    expect(lowWarnings()).toHaveLength(0);
    await act(async () => {
      await setSetting("token.lowBalanceThreshold", "5000");
    });
    await flush();
    expect(lowWarnings()).toEqual([["lowToken", "Low token balance", "You have 3,000 tokens left. Top up to keep using AI."]]);
  });
});

it("useTokens outside a provider fails", () => {
  const spy = vi.spyOn(console, "error").mockImplementation(() => undefined);
  expect(() => render(<Probe />)).toThrow("useTokens must be used within a TokenProvider");
  spy.mockRestore();
});
