import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { getSetting, setSetting } from "../data/settings";
import { FakeService } from "../test/fakeService";
import { askAi, askAiStream, DEFAULT_SYSTEM_PROMPT } from "./askAi";
import { BurstError } from "./burstError";
import { BALANCE_EVENT } from "./cloudEvents";

let service: FakeService;
const balances: unknown[] = [];
const recordBalance = (event: Event) => balances.push((event as CustomEvent<unknown>).detail);

beforeEach(async () => {
  localStorage.clear();
  balances.length = 0;
  window.addEventListener(BALANCE_EVENT, recordBalance);
  service = new FakeService().install();
  await setSetting("auth.jwt", "  tok-1  ");
});
afterEach(() => {
  window.removeEventListener(BALANCE_EVENT, recordBalance);
  vi.unstubAllGlobals();
});

const answered = (body: unknown, status = 200) => service.route("POST /inference", { status, body });
const sentBody = () => service.requestsTo("POST /inference")[0]?.body;

async function failureOf(promise: Promise<unknown>): Promise<unknown> {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  throw new Error("expected a failure");
}

describe("askAi request", () => {
  it("sends system, history, context and question in that order with the bearer token", async () => {
    answered({ message: { content: "hi" } });
    await askAi({
      question: "Q?",
      context: "doc text",
      history: [
        { role: "user", content: " earlier " },
        { role: "assistant", content: "   " },
        { role: "assistant", content: "reply" },
      ],
    });
    const [request] = service.requestsTo("POST /inference");
    expect(request?.headers).toEqual({ "content-type": "application/json", authorization: "Bearer tok-1" });
    expect(request?.body).toEqual({
      messages: [
        { role: "system", content: DEFAULT_SYSTEM_PROMPT },
        { role: "user", content: " earlier " },
        { role: "assistant", content: "reply" },
        { role: "user", content: "Context:\ndoc text" },
        { role: "user", content: "Q?" },
      ],
      language: "en",
    });
    expect(Object.keys(sentBody() as object)).toEqual(["messages", "language"]);
  });

  it.each([
    ["an empty system text", { system: "", context: "" }, [{ role: "system", content: "" }, { role: "user", content: "Q" }]],
    ["a custom system text", { system: "Be brief." }, [{ role: "system", content: "Be brief." }, { role: "user", content: "Q" }]],
  ])("with %s sends exactly those messages", async (_name, extra, messages) => {
    answered({});
    await askAi({ question: "Q", ...extra });
    expect((sentBody() as { messages: unknown }).messages).toEqual(messages);
  });

  it.each([
    ["vi", false, "vi"],
    ["en", false, "en"],
    ["de", false, "en"],
    ["vi", true, undefined],
  ])("with lang %s and noLangRule %s sends language %s", async (lang, noLangRule, expected) => {
    await setSetting("lang", lang);
    answered({});
    await askAi({ question: "Q", noLangRule, model: "m-1" });
    const body = sentBody() as Record<string, unknown>;
    expect(body.language).toBe(expected);
    expect("language" in body).toBe(expected !== undefined);
    expect(Object.keys(body).at(-1)).toBe("model");
  });

  it("fails without a token and sends nothing", async () => {
    await setSetting("auth.jwt", "   ");
    const error = await failureOf(askAi({ question: "Q" }));
    expect(error).toBeInstanceOf(BurstError);
    expect(error).toMatchObject({ code: "AUTH_REQUIRED", message: "Sign in to use AI.", name: "BurstError" });
    expect(service.sent).toEqual([]);
  });
});

describe("askAi answer", () => {
  it("returns the result fields and announces the balance", async () => {
    answered({ message: { content: "Answer" }, usage: { total_tokens: 321 }, model: "small", balance: 900, router_reason: "short" });
    await expect(askAi({ question: "Q", model: "asked" })).resolves.toEqual({
      answer: "Answer",
      tokensSpent: 321,
      model: "small",
      balance: 900,
      routerReason: "short",
    });
    expect(balances).toEqual([{ balance: 900 }]);
  });

  it("fills in what a bare answer leaves out and announces no balance", async () => {
    answered({ balance: "12" });
    const result = await askAi({ question: "Q", model: "asked" });
    expect(result).toEqual({ answer: "", tokensSpent: 0, model: "asked" });
    expect(balances).toEqual([]);
  });

  it("askAiStream hands a non-empty answer over once and an empty one not at all", async () => {
    const pieces: string[] = [];
    answered({ message: { content: "whole" } });
    await askAiStream({ question: "Q" }, (piece) => pieces.push(piece));
    answered({});
    await askAiStream({ question: "Q" }, (piece) => pieces.push(piece));
    expect(pieces).toEqual(["whole"]);
  });

  it.each([
    [402, "INSUFFICIENT_BALANCE", "Out of tokens — buy tokens or claim your daily grant."],
    [502, "NODE_UNAVAILABLE", "The AI node is unavailable right now — please retry."],
    [504, "NODE_TIMEOUT", "The AI node is warming up — please retry in a moment."],
  ])("status %i fails with %s", async (status, code, message) => {
    answered({ error: "x" }, status);
    const error = await failureOf(askAi({ question: "Q" }));
    expect(error).toBeInstanceOf(BurstError);
    expect(error).toMatchObject({ code, message });
    expect(await getSetting("auth.jwt", "")).toBe("  tok-1  ");
  });

  it("status 401 signs out before failing, so the next call fails fast", async () => {
    await setSetting("auth.user", { id: "u1", email: "a@b.co" });
    answered({ error: "unauthorized" }, 401);
    const error = await failureOf(askAi({ question: "Q" }));
    expect(error).toMatchObject({ code: "AUTH_REQUIRED", message: "Your session expired — sign in again." });
    expect(await getSetting("auth.jwt", "x")).toBe("");
    expect(await getSetting("auth.user", "x")).toBeNull();
    const again = await failureOf(askAi({ question: "Q" }));
    expect(again).toMatchObject({ message: "Sign in to use AI." });
    expect(service.sent).toHaveLength(1);
  });

  it.each([
    ["a long body", "x".repeat(150) + "y".repeat(100), `Broker error 503 — ${"x".repeat(150)}${"y".repeat(50)}`],
    ["an empty body", "", "Broker error 503"],
  ])("another status with %s is a plain broker error", async (_name, body, message) => {
    answered(body, 503);
    const error = await failureOf(askAi({ question: "Q" }));
    expect(error).not.toBeInstanceOf(BurstError);
    expect((error as Error).message).toBe(message);
  });

  it("a failed send becomes BROKER_UNREACHABLE", async () => {
    service.route("POST /inference", () => {
      throw new TypeError("Failed to fetch");
    });
    await expect(failureOf(askAi({ question: "Q" }))).resolves.toMatchObject({ code: "BROKER_UNREACHABLE" });
  });

  it("a cancellation is passed on unchanged and keeps the session", async () => {
    const controller = new AbortController();
    controller.abort();
    const error = await failureOf(askAi({ question: "Q" }, controller.signal));
    expect(error).not.toBeInstanceOf(BurstError);
    expect((error as Error).name).toBe("AbortError");
    expect(await getSetting("auth.jwt", "")).toBe("  tok-1  ");
  });

  it("a 2xx answer that is not JSON fails with a plain error", async () => {
    answered("<html>", 200);
    const error = await failureOf(askAi({ question: "Q" }));
    expect(error).toBeInstanceOf(SyntaxError);
  });
});
