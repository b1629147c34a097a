// The AI activity rows of Settings over a stored request log: the list newest first, search, a
// request opened with its excerpt folded under the file name and masks marked, the totals per view
// and per month, clearing after a confirmation, and the switches that the request client reads.

import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { beforeAll, beforeEach, describe, expect, it } from "vitest";
import { getSetting } from "../../../data/settings";
import { saveValue } from "../../../data/workData";
import type { LoggedRequest, NewLoggedRequest } from "../../../cloud/requestLog";
import { MASK_SETTING, PREVIEW_SETTING, REQUEST_LOG_KEY, forgetCachedRequestLog, loadRequestLog, makeEntry } from "../../../cloud/requestLog";
import { MASKS } from "../../../cloud/requestExcerpts";
import { renderSettings, settle, useSettingsTestRun } from "../test/renderSettings";

useSettingsTestRun();
beforeEach(forgetCachedRequestLog);
beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => 300 });
  Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => 700 });
});

const EXCERPT = `Lan — ${MASKS.email} — menu price 45,000`;
const CONTEXT = `Context:\nFile: Q3/menu.md\nContent:\n${EXCERPT}`;

function request(fields: Partial<NewLoggedRequest> & { time: number; question: string }): LoggedRequest {
  const { question, ...rest } = fields;
  return makeEntry({
    view: "chat",
    model: "cloud-m",
    messages: [
      { role: "system", content: "You are the Korvane AI assistant." },
      { role: "user", content: question },
    ],
    excerpts: [],
    masked: 0,
    estimatedTokens: 100,
    chargedTokens: 100,
    outcome: { kind: "answered", answerChars: 12 },
    ...rest,
  });
}

const LOG = [
  request({ time: new Date(2026, 6, 30, 9, 0).getTime(), question: "Translate the July menu", view: "files", chargedTokens: 40 }),
  request({
    time: new Date(2026, 7, 24, 14, 5).getTime(),
    question: "How much is a latte?",
    chargedTokens: 412,
    masked: 1,
    messages: [
      { role: "system", content: "You are the Korvane AI assistant." },
      { role: "user", content: CONTEXT },
      { role: "user", content: "How much is a latte?" },
    ],
    excerpts: [{ source: "Q3/menu.md", message: 1, start: CONTEXT.indexOf(EXCERPT), end: CONTEXT.length }],
  }),
  request({ time: new Date(2026, 7, 25, 8, 0).getTime(), question: "Draft a reply", chargedTokens: 0, outcome: { kind: "failed", error: "Out of tokens" } }),
];

async function showLog() {
  await saveValue(REQUEST_LOG_KEY, LOG);
  await renderSettings();
  await settle();
  const log = await screen.findByTestId("ai-log");
  await waitFor(() => expect(log.dataset.loaded).toBe("true"));
  const questions = () => Array.from(log.querySelectorAll('[role="row"][data-request]')).map((row) => row.querySelector(".settings-ai__question")?.textContent);
  return { log, questions };
}

describe("AI activity in Settings", () => {
  it("lists the requests newest first and finds them by their text", async () => {
    const { log, questions } = await showLog();
    expect(questions()).toEqual(["Draft a reply", "How much is a latte?", "Translate the July menu"]);
    const search = within(log).getByRole("searchbox");
    fireEvent.change(search, { target: { value: "MENU price" } });
    expect(questions()).toEqual(["How much is a latte?"]);
    fireEvent.change(search, { target: { value: "nothing like this" } });
    expect(questions()).toEqual([]);
    expect(log.textContent).toContain("No request matches the search.");
  });

  it("sums the tokens charged per view and per month", async () => {
    await showLog();
    const rows = (id: string) => Array.from(screen.getByTestId(id).querySelectorAll("tr")).map((row) => row.textContent);
    expect(rows("ai-totals-view")).toEqual(["AI Chat2 req.412", "Files1 req.40"]);
    expect(rows("ai-totals-month")).toEqual(["08/20262 req.412", "07/20261 req.40"]);
  });

  it("opens a request with its excerpt folded under the file name and the mask marked", async () => {
    const { log } = await showLog();
    fireEvent.click(log.querySelector('[role="row"][data-request] ~ [role="row"]') ?? log);
    const detail = await screen.findByTestId("ai-request-detail");
    expect(detail.textContent).toContain("412");
    expect(detail.textContent).toContain("1 personal details hidden");
    const excerpt = detail.querySelector<HTMLDetailsElement>('details[data-source="Q3/menu.md"]');
    expect(excerpt?.open).toBe(false);
    expect(excerpt?.querySelector("pre")).toBeNull();
    fireEvent.click(excerpt?.querySelector("summary") ?? detail);
    excerpt!.open = true;
    fireEvent(excerpt!, new Event("toggle"));
    await waitFor(() => expect(excerpt?.querySelector("pre")?.textContent).toBe(EXCERPT));
    expect(excerpt?.querySelector("mark")?.textContent).toBe(MASKS.email);
    // The context's own lines stay in sight around the folded excerpt.
    expect(detail.textContent).toContain("File: Q3/menu.md");
  });

  it("clears the log after a confirmation", async () => {
    const { log } = await showLog();
    fireEvent.click(screen.getByTestId("ai-log-clear"));
    const asked = (await screen.findByText("Clear the AI request log?")).closest<HTMLElement>(".kit-dialog");
    expect(asked?.textContent).toContain("All 3 logged requests are removed");
    fireEvent.click(within(asked!).getByRole("button", { name: "Clear log" }));
    await waitFor(() => expect(log.dataset.count).toBe("0"));
    expect(await loadRequestLog()).toEqual([]);
    expect(log.textContent).toContain("No AI requests logged yet.");
  });

  it.each([
    ["Show me what will be sent", PREVIEW_SETTING],
    ["Hide e-mails, phone numbers and tax codes", MASK_SETTING],
  ])("the switch %s starts off and is kept for the request client", async (label, key) => {
    await renderSettings();
    await settle();
    const control = screen.getByRole("switch", { name: label });
    expect(control.getAttribute("aria-checked")).toBe("false");
    fireEvent.click(control);
    await settle();
    expect(await getSetting(key, false)).toBe(true);
  });
});
