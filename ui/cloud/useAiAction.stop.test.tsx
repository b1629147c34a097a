// What a stopped or failed AI request leaves behind: the wallet reads the service's balance once
// things have settled there, and a stop that came too late to spare the charge says what it cost.

import { act, cleanup, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setHostBridgeForTests } from "../platform/host";
import { baseTables } from "../shell/dictionaries";
import { LanguageContext } from "../shell/language/languageContext";
import { translate } from "../shell/language/translate";
import { FakeBridge } from "../test/fakeBridge";
import { FakeService } from "../test/fakeService";
import { SPEND_REFRESH_DELAY_MS } from "../wallet/TokenProvider";
import type { TokenWallet } from "../wallet/tokenWallet";
import { TokenWalletContext } from "../wallet/tokenWallet";
import type { AiAnswer, AiOutcome } from "./useAiAction";
import { useAiAction } from "./useAiAction";

const settings = new Map<string, unknown>();
vi.mock("../data/settings", () => ({
  getSetting: vi.fn(async (key: string, fallback: unknown) => (settings.has(key) ? settings.get(key) : fallback)),
  setSetting: vi.fn(async (key: string, value: unknown) => {
    settings.set(key, value);
  }),
}));

const spend = vi.fn();
const refresh = vi.fn();

function renderAction() {
  const t = (key: string, fallback?: string) => translate(baseTables, "en", key, fallback);
  const nothing = () => undefined;
  const wallet: TokenWallet = { balance: 5000, claimedToday: true, loading: false, offline: false, reward: null, claimDaily: nothing, spend, refresh, clearReward: nothing };
  const wrapper = ({ children }: { children: ReactNode }) => (
    <LanguageContext value={{ locale: "en", t }}>
      <TokenWalletContext value={wallet}>{children}</TokenWalletContext>
    </LanguageContext>
  );
  return renderHook(() => useAiAction(), { wrapper });
}

async function wait(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  settings.clear();
  settings.set("auth.jwt", "tok-1");
  spend.mockReset();
  refresh.mockReset();
});
afterEach(() => {
  cleanup();
  setHostBridgeForTests(undefined);
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

/** Inference requests the service holds open; each ends only when its signal aborts. */
function heldInference(): void {
  vi.stubGlobal(
    "fetch",
    vi.fn(
      (_input: string, init: RequestInit = {}) =>
        new Promise<Response>((_resolve, reject) => {
          const aborted = () => reject(new DOMException("The operation was aborted.", "AbortError"));
          if (init.signal?.aborted) aborted();
          init.signal?.addEventListener("abort", aborted);
        }),
    ),
  );
}

describe("the wallet after a request that did not answer", () => {
  it("reads the balance once, a moment after a stop", async () => {
    heldInference();
    const { result } = renderAction();
    let outcome: Promise<AiOutcome> | undefined;
    act(() => {
      outcome = result.current.run({ question: "Slow one" });
    });
    act(() => result.current.stop());
    await act(async () => void (await outcome));
    expect(await outcome).toEqual({ status: "stopped" });
    await wait(SPEND_REFRESH_DELAY_MS - 100);
    expect(refresh).not.toHaveBeenCalled();
    await wait(100);
    expect(refresh).toHaveBeenCalledTimes(1);
    expect(spend).not.toHaveBeenCalled();
  });

  it.each([
    ["a node that is down", 502],
    ["too few tokens", 402],
    ["another service error", 503],
  ])("reads the balance after %s", async (_, status) => {
    const service = new FakeService().install();
    service.route("POST /inference", { status, body: "busy" });
    const { result } = renderAction();
    await act(async () => void (await result.current.run({ question: "Q" })));
    expect(result.current.error).not.toBeNull();
    await wait(SPEND_REFRESH_DELAY_MS);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  it("ends two stopped requests and a failure close together in one read", async () => {
    heldInference();
    const { result } = renderAction();
    const outcomes: Array<Promise<AiOutcome>> = [];
    act(() => {
      outcomes.push(result.current.run({ question: "One" }), result.current.run({ question: "Two" }));
    });
    act(() => result.current.stop());
    await act(async () => void (await Promise.all(outcomes)));
    await wait(500);
    vi.stubGlobal("fetch", vi.fn(() => Promise.reject(new TypeError("Failed to fetch"))));
    await act(async () => void (await result.current.run({ question: "Three" })));
    await wait(SPEND_REFRESH_DELAY_MS - 1);
    expect(refresh).not.toHaveBeenCalled();
    await wait(1);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  it("leaves an answered request to the spend, which reads the balance itself", async () => {
    new FakeService().install().route("POST /inference", { body: { message: { content: "ok" }, usage: { total_tokens: 40 } } });
    const { result } = renderAction();
    await act(async () => void (await result.current.run({ question: "Q" })));
    await wait(SPEND_REFRESH_DELAY_MS * 2);
    expect(spend).toHaveBeenCalledExactlyOnceWith(40);
    expect(refresh).not.toHaveBeenCalled();
  });
});

describe("a stop inside the desktop host", () => {
  /** The host's HTTP plug-in: the inference answer comes when `answer` is called, cancel or not. */
  function desktopHost() {
    let deliver: (value: unknown) => void = () => undefined;
    const bridge = new FakeBridge()
      .answer("keychain_get", "tok-1")
      .answer("plugin:http|cancel", null)
      .handle("plugin:http|fetch", () => new Promise((resolve) => (deliver = resolve)));
    setHostBridgeForTests(bridge);
    return { bridge, answer: (value: unknown) => deliver(value) };
  }

  it("cancels the host request and, when the service had answered anyway, tells what it cost", async () => {
    const host = desktopHost();
    const balances: number[] = [];
    const onBalance = (event: Event) => balances.push((event as CustomEvent<{ balance: number }>).detail.balance);
    window.addEventListener("korvane:balance", onBalance);
    const charged: AiAnswer[] = [];
    const { result } = renderAction();
    let outcome: Promise<AiOutcome> | undefined;
    await act(async () => {
      outcome = result.current.run({ question: "Slow one", onStoppedCharge: (answer) => charged.push(answer) });
      await vi.advanceTimersByTimeAsync(0);
    });
    act(() => result.current.stop());
    await act(async () => void (await outcome));
    expect(await outcome).toEqual({ status: "stopped" });
    const rid = host.bridge.argsOf("plugin:http|fetch")[0]?.rid;
    expect(host.bridge.argsOf("plugin:http|cancel")).toEqual([{ rid }]);
    expect(charged).toEqual([]);

    // The whole answer was already on its way when the cancel came.
    const body = { message: { content: "Late" }, usage: { total_tokens: 1234 }, model: "m-1", balance: 3766 };
    await act(async () => {
      host.answer({ status: 200, statusText: "OK", headers: {}, body: JSON.stringify(body), url: "u" });
      await vi.advanceTimersByTimeAsync(0);
    });
    window.removeEventListener("korvane:balance", onBalance);
    expect(charged.map((answer) => [answer.tokensSpent, answer.cost])).toEqual([[1234, "Used ~1,234 tokens · cloud · zero-retention"]]);
    expect(spend).toHaveBeenCalledExactlyOnceWith(1234);
    expect(balances).toEqual([3766]);
    expect(result.current.answer).toBeNull();
  });

  it("tells nothing when the cancel reached the request in time", async () => {
    const host = desktopHost();
    host.bridge.handle("plugin:http|fetch", () => new Promise((_resolve, reject) => (host.answer = () => reject("Request cancelled."))));
    const charged: AiAnswer[] = [];
    const { result } = renderAction();
    let outcome: Promise<AiOutcome> | undefined;
    await act(async () => {
      outcome = result.current.run({ question: "Slow one", onStoppedCharge: (answer) => charged.push(answer) });
      await vi.advanceTimersByTimeAsync(0);
    });
    act(() => result.current.stop());
    await act(async () => {
      host.answer(null);
      await vi.advanceTimersByTimeAsync(SPEND_REFRESH_DELAY_MS);
    });
    expect(await outcome).toEqual({ status: "stopped" });
    expect(charged).toEqual([]);
    expect(spend).not.toHaveBeenCalled();
    expect(refresh).toHaveBeenCalledTimes(1);
  });
});
