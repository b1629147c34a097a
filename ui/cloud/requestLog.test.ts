// The AI request log over the real request client and data layer, with a stand-in service: what a
// request sent is what the log keeps, masking reaches the wire, the preview gates documents, and
// the log keeps to its bounds, oldest dropped first.

import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../data/settings";
import { loadValue } from "../data/workData";
import { FakeService } from "../test/fakeService";
import { RequestNotSent, askAi } from "./askAi";
import { MASKS } from "./requestExcerpts";
import type { LoggedRequest } from "./requestLog";
import {
  CHAT_HISTORY_SETTING,
  LOG_ENABLED_SETTING,
  MASK_SETTING,
  PREVIEW_SETTING,
  REQUEST_LOG_KEY,
  appendBounded,
  clearRequestLog,
  forgetCachedRequestLog,
  loadRequestLog,
  makeEntry,
} from "./requestLog";

let service: FakeService;

beforeEach(async () => {
  localStorage.clear();
  forgetCachedRequestLog();
  service = new FakeService().install();
  service.route("POST /inference", { body: { message: { content: "Two rows." }, usage: { total_tokens: 412 }, model: "cloud-m", balance: 4588 } });
  await setSetting("auth.jwt", "tok-1");
});
afterEach(() => {
  vi.unstubAllGlobals();
  document.body.innerHTML = "";
});

const CONTEXT = "File: khach-hang.csv\nPath: CRM/khach-hang.csv\n\nContent:\nLan, lan@quanmay.vn, 0903 123 456, MST 0312345678";
const sentMessages = () => (service.requestsTo("POST /inference")[0]?.body as { messages: Array<{ role: string; content: string }> } | undefined)?.messages;

function entry(size: number, time: number): LoggedRequest {
  const made = makeEntry({
    time,
    view: "chat",
    model: "",
    messages: [],
    excerpts: [],
    masked: 0,
    estimatedTokens: 0,
    chargedTokens: 0,
    outcome: { kind: "stopped" },
  });
  return { ...made, size };
}

describe("the log's bounds", () => {
  it("keeps the 500 newest requests: the 501st drops the oldest", () => {
    let log: LoggedRequest[] = [];
    for (let time = 1; time <= 501; time++) log = appendBounded(log, entry(10, time));
    expect(log).toHaveLength(500);
    expect(log[0].time).toBe(2);
    expect(log.at(-1)?.time).toBe(501);
  });

  it.each([
    ["at the size bound", [3, 3], 4, [1, 2, 3]],
    ["over it by the newest: the oldest goes", [6, 4], 4, [2, 3]],
    ["over it by far: the oldest go until it fits", [3, 3], 9, [3]],
    ["the newest alone over the bound stays alone", [1, 1], 50, [3]],
  ])("%s", (_name, sizes, newest, kept) => {
    const log = [entry(sizes[0], 1), entry(sizes[1], 2)];
    expect(appendBounded(log, entry(newest, 3), 500, 10).map((item) => item.time)).toEqual(kept);
  });
});

describe("a request in the log", () => {
  it("keeps exactly the messages the service received, where each excerpt lies, the view and what it cost", async () => {
    await askAi({ question: "Who is Lan?", context: CONTEXT, history: [{ role: "user", content: "Hi" }], source: "chat" });
    const [logged] = await loadRequestLog();
    expect(logged.messages).toEqual(sentMessages());
    expect(logged).toMatchObject({ view: "chat", model: "cloud-m", chargedTokens: 412, language: "en", outcome: { kind: "answered", answerChars: 9 }, masked: 0 });
    const [excerpt] = logged.excerpts;
    expect(excerpt.source).toBe("CRM/khach-hang.csv");
    expect(logged.messages[excerpt.message].content.slice(excerpt.start, excerpt.end)).toBe("Lan, lan@quanmay.vn, 0903 123 456, MST 0312345678");
    // 90 for the system line, then a quarter of the characters of history, question and context.
    expect(logged.estimatedTokens).toBe(90 + 1 + 3 + Math.ceil(CONTEXT.length / 4));
  });

  it.each([
    ["a refused request", { status: 402 }, { kind: "failed", error: "Out of tokens — buy tokens or claim your daily grant." }],
    ["a service failure", { status: 503, body: "busy" }, { kind: "failed", error: "Broker error 503 — busy" }],
  ])("%s is logged with its error and nothing charged", async (_name, answer, outcome) => {
    service.route("POST /inference", answer);
    await expect(askAi({ question: "Q" })).rejects.toThrow();
    const [logged] = await loadRequestLog();
    expect(logged.outcome).toEqual(outcome);
    expect(logged.chargedTokens).toBe(0);
  });

  it.each([
    ["a chat request with chat history saving off keeps no text", "chat", false, true],
    ["a chat request with chat history saving on keeps its text", "chat", true, false],
    ["another view's request keeps its text whatever the chat setting", "files", false, false],
  ])("%s", async (_name, source, saveChat, withheld) => {
    await setSetting(CHAT_HISTORY_SETTING, saveChat);
    await askAi({ question: "Secret acquisition plan", context: CONTEXT, source });
    const [logged] = await loadRequestLog();
    expect(logged.chargedTokens).toBe(412);
    expect(logged.withheld === true).toBe(withheld);
    expect(JSON.stringify(await loadValue(REQUEST_LOG_KEY, null)).includes("Secret acquisition plan")).toBe(!withheld);
    expect(logged.excerpts).toHaveLength(withheld ? 0 : 1);
  });

  it("is not kept while the log is off, and clearing empties the stored log", async () => {
    await askAi({ question: "one" });
    await setSetting(LOG_ENABLED_SETTING, false);
    await askAi({ question: "two" });
    expect((await loadRequestLog()).map((logged) => logged.messages.at(-1)?.content)).toEqual(["one"]);
    await clearRequestLog();
    expect(await loadValue(REQUEST_LOG_KEY, null)).toEqual([]);
  });
});

describe("masking", () => {
  it("hides e-mail, phone and tax code from the service, and the log holds what went", async () => {
    await setSetting(MASK_SETTING, true);
    await askAi({ question: "Who is Lan?", context: CONTEXT });
    const context = sentMessages()?.find((message) => message.content.startsWith("Context:"))?.content ?? "";
    expect(context).toContain(`Lan, ${MASKS.email}, ${MASKS.phone}, MST ${MASKS.taxCode}`);
    expect(JSON.stringify(service.sent)).not.toMatch(/lan@quanmay|0903|0312345678/);
    const [logged] = await loadRequestLog();
    expect(logged.masked).toBe(3);
    expect(logged.messages).toEqual(sentMessages());
  });
});

describe("the preview before documents leave", () => {
  beforeEach(() => setSetting(PREVIEW_SETTING, true));

  it("Cancel sends nothing, logs nothing and fails as not sent", async () => {
    const asked = askAi({ question: "Who is Lan?", context: CONTEXT }, undefined, { preview: { text: (key) => key, balance: 5000 } });
    const cancel = await screen.findByTestId("ai-preview-cancel");
    expect(screen.getByTestId("ai-preview-balance").textContent).toBe("ai.preview.balanceAfter");
    expect(screen.getByTestId("ai-payload").textContent).toContain("CRM/khach-hang.csv");
    act(() => fireEvent.click(cancel));
    await expect(asked).rejects.toBeInstanceOf(RequestNotSent);
    expect(service.sent).toHaveLength(0);
    expect(await loadRequestLog()).toEqual([]);
    expect(screen.queryByTestId("ai-send-preview")).toBeNull();
  });

  it("Send sends the payload shown", async () => {
    const asked = askAi({ question: "Who is Lan?", context: CONTEXT });
    fireEvent.click(await screen.findByTestId("ai-preview-send"));
    expect((await asked).answer).toBe("Two rows.");
    expect(service.requestsTo("POST /inference")).toHaveLength(1);
  });

  it("a request without documents goes without a preview", async () => {
    await askAi({ question: "Hello", context: "Current folder: Q3" });
    expect(service.requestsTo("POST /inference")).toHaveLength(1);
    expect(screen.queryByTestId("ai-send-preview")).toBeNull();
  });

  it("stopping the request closes the preview and sends nothing", async () => {
    const controller = new AbortController();
    const asked = askAi({ question: "Q", context: CONTEXT }, controller.signal);
    await screen.findByTestId("ai-send-preview");
    controller.abort();
    await expect(asked).rejects.toMatchObject({ name: "AbortError" });
    await waitFor(() => expect(screen.queryByTestId("ai-send-preview")).toBeNull());
    expect(service.sent).toHaveLength(0);
  });
});
