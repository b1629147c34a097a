// One AI action of a view over the real request client and a stand-in service: the cost line and
// the wallet spend, every failure in the user's language, stop, and the abort when the view goes.

import { act, cleanup, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../data/settings";
import { baseTables } from "../shell/dictionaries";
import type { Locale } from "../shell/dictionaryTypes";
import { LanguageContext } from "../shell/language/languageContext";
import { translate } from "../shell/language/translate";
import { FakeService } from "../test/fakeService";
import type { TokenWallet } from "../wallet/tokenWallet";
import { TokenWalletContext } from "../wallet/tokenWallet";
import { DEFAULT_SYSTEM_PROMPT } from "./askAi";
import type { AiActionOptions, AiOutcome } from "./useAiAction";
import { aiErrorKey, useAiAction } from "./useAiAction";
import { BurstError } from "./burstError";

let service: FakeService;
const spend = vi.fn();

beforeEach(async () => {
  localStorage.clear();
  spend.mockReset();
  service = new FakeService().install();
  await setSetting("auth.jwt", "tok-1");
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function wallet(): TokenWallet {
  const nothing = () => undefined;
  return { balance: 5000, claimedToday: true, loading: false, offline: false, reward: null, claimDaily: nothing, spend, refresh: nothing, clearReward: nothing };
}

function renderAction(locale: Locale = "en", options?: AiActionOptions) {
  const t = (key: string, fallback?: string) => translate(baseTables, locale, key, fallback);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <LanguageContext value={{ locale, t }}>
      <TokenWalletContext value={wallet()}>{children}</TokenWalletContext>
    </LanguageContext>
  );
  return renderHook(() => useAiAction(options), { wrapper });
}

/** Requests that are never answered, as a slow node's; each ends only when its signal aborts. */
function heldInference(): AbortSignal[] {
  const signals: AbortSignal[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(
      (_input: string, init: RequestInit = {}) =>
        new Promise<Response>((_resolve, reject) => {
          const signal = init.signal;
          if (!signal) return;
          signals.push(signal);
          const aborted = () => reject(new DOMException("The operation was aborted.", "AbortError"));
          if (signal.aborted) aborted();
          signal.addEventListener("abort", aborted);
        }),
    ),
  );
  return signals;
}

describe("an answer", () => {
  it("sends the request as given, hands over the pieces, spends and builds the cost line", async () => {
    service.route("POST /inference", { body: { message: { content: "Xin chào" }, usage: { total_tokens: 12345 }, model: "m-1" } });
    const { result } = renderAction();
    const pieces: string[] = [];
    let outcome: AiOutcome | undefined;
    await act(async () => {
      outcome = await result.current.run({ question: "Hi?", context: "doc", system: "Be brief.", onPiece: (piece) => pieces.push(piece) });
    });
    expect(service.requestsTo("POST /inference")[0]?.body).toEqual({
      messages: [
        { role: "system", content: "Be brief." },
        { role: "user", content: "Context:\ndoc" },
        { role: "user", content: "Hi?" },
      ],
      language: "en",
    });
    expect(pieces).toEqual(["Xin chào"]);
    expect(spend).toHaveBeenCalledExactlyOnceWith(12345);
    expect(outcome).toMatchObject({ status: "done", answer: { answer: "Xin chào", tokensSpent: 12345, model: "m-1" } });
    expect(result.current.answer?.cost).toBe("Used ~12,345 tokens · cloud · zero-retention");
    expect(result.current.running).toBe(false);
    expect(result.current.error).toBeNull();
  });

  it.each<[string, Locale, AiActionOptions | undefined, string]>([
    ["its own words in Vietnamese", "vi", undefined, "Đã dùng ~1,234 token · đám mây · không lưu giữ"],
    ["the view's words when it gives them", "en", { costText: (n) => `cost ${n}` }, "cost 1,234"],
  ])("builds the cost line in %s", async (_, locale, options, expected) => {
    service.route("POST /inference", { body: { message: { content: "ok" }, usage: { total_tokens: 1234 } } });
    const { result } = renderAction(locale, options);
    await act(async () => void (await result.current.run({ question: "Q" })));
    expect(result.current.answer?.cost).toBe(expected);
  });

  it("uses the default system prompt when none is given", async () => {
    service.route("POST /inference", { body: { message: { content: "ok" } } });
    const { result } = renderAction();
    await act(async () => void (await result.current.run({ question: "Q" })));
    expect((service.requestsTo("POST /inference")[0]?.body as { messages: unknown[] }).messages[0]).toEqual({ role: "system", content: DEFAULT_SYSTEM_PROMPT });
  });
});

describe("a failure", () => {
  it.each<[string, () => Promise<void> | void, string, string, string]>([
    ["signed out", () => setSetting("auth.jwt", ""), "AUTH_REQUIRED", "Sign in to use AI.", "Đăng nhập để dùng AI."],
    ["an expired session", () => void service.route("POST /inference", { status: 401 }), "AUTH_REQUIRED", "Your session expired — sign in again.", "Phiên đăng nhập đã hết hạn — hãy đăng nhập lại."],
    ["too few tokens", () => void service.route("POST /inference", { status: 402 }), "INSUFFICIENT_BALANCE", "Out of tokens — buy tokens or claim your daily grant.", "Đã hết token — hãy mua thêm token hoặc nhận token miễn phí hôm nay."],
    ["a node that is down", () => void service.route("POST /inference", { status: 502 }), "NODE_UNAVAILABLE", "The AI node is unavailable right now — please retry.", "Nút AI hiện không sẵn sàng — vui lòng thử lại."],
    ["a node warming up", () => void service.route("POST /inference", { status: 504 }), "NODE_TIMEOUT", "The AI node is warming up — please retry in a moment.", "Nút AI đang khởi động — vui lòng thử lại sau giây lát."],
    [
      "no connection",
      () => void vi.stubGlobal("fetch", vi.fn(() => Promise.reject(new TypeError("Failed to fetch")))),
      "BROKER_UNREACHABLE",
      "Can't reach the AI service — check your connection, then try again.",
      "Không kết nối được dịch vụ AI — hãy kiểm tra kết nối rồi thử lại.",
    ],
    ["another service error, in its own words", () => void service.route("POST /inference", { status: 503, body: "busy" }), "SERVICE", "Broker error 503 — busy", "Broker error 503 — busy"],
  ])("%s is told in the user's language and spends nothing", async (_, arrange, code, english, vietnamese) => {
    for (const [locale, expected] of [["en", english], ["vi", vietnamese]] as const) {
      await setSetting("auth.jwt", "tok-1");
      await arrange();
      const { result, unmount } = renderAction(locale);
      let outcome: AiOutcome | undefined;
      await act(async () => void (outcome = await result.current.run({ question: "Q" })));
      expect(outcome).toEqual({ status: "failed", error: { code, text: expected } });
      expect(result.current.error).toEqual({ code, text: expected });
      expect(result.current.running).toBe(false);
      unmount();
    }
    expect(spend).not.toHaveBeenCalled();
  });

  it("is forgotten when the next request starts", async () => {
    service.route("POST /inference", { status: 402 });
    const { result } = renderAction();
    await act(async () => void (await result.current.run({ question: "Q" })));
    expect(result.current.error?.code).toBe("INSUFFICIENT_BALANCE");
    heldInference();
    act(() => void result.current.run({ question: "again" }));
    expect(result.current.error).toBeNull();
    expect(result.current.running).toBe(true);
  });
});

describe("the text of a failure", () => {
  it.each<[string, unknown, string | null]>([
    ["an error without words", new Error(""), "ai.error.unknown"],
    ["something thrown that is not an error", "oops", "ai.error.unknown"],
    ["a service status line, shown as it came", new Error("Broker error 500"), null],
    ["a sign-in error with other words", new BurstError("AUTH_REQUIRED", "whatever"), "ai.error.signIn"],
  ])("%s", (_, failure, key) => {
    expect(aiErrorKey(failure)).toBe(key);
  });
});

describe("stopping", () => {
  it("stop aborts every running request; they end as stopped, with no error and no spend", async () => {
    heldInference();
    const { result } = renderAction();
    let first: Promise<AiOutcome> | undefined;
    let second: Promise<AiOutcome> | undefined;
    act(() => {
      first = result.current.run({ question: "one" });
      second = result.current.run({ question: "two" });
    });
    expect(result.current.running).toBe(true);
    act(() => result.current.stop());
    await act(async () => {
      expect(await first).toEqual({ status: "stopped" });
      expect(await second).toEqual({ status: "stopped" });
    });
    expect(result.current.running).toBe(false);
    expect(result.current.error).toBeNull();
    expect(spend).not.toHaveBeenCalled();
  });

  it("leaving the view aborts the request on the wire", async () => {
    const signals = heldInference();
    const { result, unmount } = renderAction();
    let outcome: Promise<AiOutcome> | undefined;
    act(() => void (outcome = result.current.run({ question: "Q" })));
    await act(async () => new Promise((done) => setTimeout(done, 0)));
    expect(signals).toHaveLength(1);
    expect(signals[0]?.aborted).toBe(false);
    unmount();
    expect(signals[0]?.aborted).toBe(true);
    expect(await outcome).toEqual({ status: "stopped" });
  });
});
