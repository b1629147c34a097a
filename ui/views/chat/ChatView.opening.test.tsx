// What the user does in the chat view before its stored state has arrived (a slow machine lets
// them type at once): every read the view makes is held back by the test and released after the
// keystroke, the pick or the click.

import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { settleWrites } from "../../data/pendingWrites";
import { setSetting } from "../../data/settings";
import { saveValue } from "../../data/workData";
import { useCleanShellTests } from "../../shell/testSupport";
import { hold, release, releaseAll } from "../../test/heldReads";
import { askCalls, documentTexts, fakeAskAiStream, fakeExtract, resetFakes, settle, workspace, workspaceFile } from "./test/fakes";
import { activeTitle, composer, renderChat, sendByEnter, storedSetting, storedThreads, thread, type } from "./test/renderChat";

vi.mock("../../data/settings", async (original) => {
  const real = await original<typeof import("../../data/settings")>();
  const { heldRead } = await import("../../test/heldReads");
  return { ...real, getSetting: <T,>(key: string, fallback: T) => heldRead(key, () => real.getSetting(key, fallback)) };
});
vi.mock("../../data/workData", async (original) => {
  const real = await original<typeof import("../../data/workData")>();
  const { heldRead } = await import("../../test/heldReads");
  return { ...real, loadValue: <T,>(key: string, fallback: T) => heldRead(key, () => real.loadValue(key, fallback)) };
});
vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof fakeAskAiStream>) => fakeAskAiStream(...args)),
}));
vi.mock("../../documents/extractDocumentText", async (original) => ({
  ...(await original<typeof import("../../documents/extractDocumentText")>()),
  extractDocumentText: vi.fn((entry: { path: string; ext: string }) => fakeExtract(entry)),
}));
vi.mock("../../platform/files", async (original) => ({
  ...(await original<typeof import("../../platform/files")>()),
  homeDir: vi.fn(async () => "/home/ana"),
  listDir: vi.fn(async () => [...workspace]),
}));

useCleanShellTests();
beforeEach(() => {
  resetFakes();
});
afterEach(() => {
  releaseAll();
  vi.useRealTimers();
});

/** The reads the view waits for before it shows the stored conversation, in the order it makes them. */
const OPENING_READS = ["chat.threads", "privacy.saveChatHistory", "chat.activeId", "chat.drafts"] as const;

async function seedTwoConversations(): Promise<void> {
  await saveValue("chat.threads", [thread("thr_a", "Alpha", 3000, ["a"]), thread("thr_b", "Beta", 2000, ["b"])]);
  await setSetting("chat.activeId", "thr_b");
  await setSetting("chat.drafts", { thr_b: { input: "the stored draft", attached: [] }, thr_c: { input: "another draft", attached: [] } });
}

function sendButton(): HTMLButtonElement {
  return screen.getByRole("button", { name: "Send message" });
}

/** The stored drafts as they are on disk, read past the held reads. */
function storedDrafts(): unknown {
  const text = localStorage.getItem("korvane:setting.chat.drafts");
  return text === null ? undefined : JSON.parse(text);
}

async function waitPastDraftPause(): Promise<void> {
  await act(() => new Promise((done) => setTimeout(done, 450)));
  await settle();
}

describe("typing while the chat opens", () => {
  it.each(OPENING_READS)("a question typed before %s arrives stays in the composer and is the one sent", async (key) => {
    await seedTwoConversations();
    hold(...OPENING_READS);
    await renderChat();
    for (const earlier of OPENING_READS.slice(0, OPENING_READS.indexOf(key))) await release(earlier);

    await type("What changed in Q4?");
    for (const later of OPENING_READS.slice(OPENING_READS.indexOf(key))) await release(later);

    expect(activeTitle()).toBe("Beta");
    expect(composer().value).toBe("What changed in Q4?");
    expect(sendButton().disabled).toBe(false);
    await waitPastDraftPause();
    // The typed text is now the shown conversation's draft; the other stored drafts are untouched.
    expect(await storedSetting("chat.drafts")).toEqual({
      thr_c: { input: "another draft", attached: [] },
      thr_b: { input: "What changed in Q4?", attached: [] },
    });
    await sendByEnter();
    expect(askCalls[0]?.request.question).toBe("What changed in Q4?");
    expect((await storedThreads()).find((t) => t.id === "thr_b")?.messages.map((m) => m.text)).toEqual(["b", "What changed in Q4?"]);
  });

  it("each keystroke typed while the drafts are on their way is kept, one character at a time", async () => {
    await seedTwoConversations();
    hold("chat.drafts");
    await renderChat();
    const question = "Summarize the report";
    for (const [index, character] of Array.from(question).entries()) {
      fireEvent.change(composer(), { target: { value: composer().value + character } });
      if (index === 5) await release("chat.drafts");
    }
    await settle();
    expect(composer().value).toBe(question);
  });

  it("without typing, the stored draft of the conversation shown is restored when it arrives", async () => {
    await seedTwoConversations();
    hold("chat.drafts");
    await renderChat();
    expect(composer().value).toBe("");
    await release("chat.drafts");
    expect(composer().value).toBe("the stored draft");
  });

  it("text typed and erased again before the drafts arrive gives way to the stored draft", async () => {
    await seedTwoConversations();
    hold("chat.drafts");
    await renderChat();
    await type("x");
    await type("");
    await release("chat.drafts");
    expect(composer().value).toBe("the stored draft");
  });

  it("a document picked before the drafts arrive stays attached", async () => {
    await seedTwoConversations();
    workspace.push(workspaceFile("plan.txt"));
    documentTexts.set("/home/ana/plan.txt", { text: "the plan", truncated: false, ok: true, kind: "text" });
    hold("chat.drafts");
    await renderChat();
    fireEvent.click(screen.getByRole("button", { name: "Attach a file from Workspace" }));
    await settle();
    fireEvent.click(within(screen.getByRole("dialog", { name: "Attach from Workspace" })).getByText("plan.txt"));
    await release("chat.drafts");
    await settle();
    expect(Array.from(document.querySelectorAll(".chat-attachment__name")).map((e) => e.textContent)).toEqual(["plan.txt"]);
    expect(composer().value).toBe("");
    await sendByEnter();
    expect(askCalls[0]?.request.context).toContain("the plan");
  });

  it("a question sent before the stored active id arrives keeps its new conversation shown", async () => {
    await seedTwoConversations();
    hold("chat.activeId", "chat.drafts");
    await renderChat();
    await type("A fresh question");
    await sendByEnter();
    await release("chat.activeId");
    await release("chat.drafts");
    expect(activeTitle()).toBe("A fresh question");
    expect(screen.getByText("A fresh question", { selector: ".chat-msg__text" })).toBeTruthy();
    await askCalls[0]?.answer({ answer: "Here it is." });
    expect(screen.getByText("Here it is.", { selector: ".chat-answer p" })).toBeTruthy();
    expect(await storedSetting("chat.activeId")).toMatch(/^thr_/);
    expect(await storedSetting("chat.activeId")).not.toBe("thr_b");
  });

  it("a draft left behind before the stored drafts arrive is added to them, not written over them", async () => {
    await seedTwoConversations();
    hold("chat.drafts");
    await renderChat();
    fireEvent.click(screen.getByText("Alpha"));
    await settle();
    await type("for alpha");
    fireEvent.click(screen.getByText("Beta"));
    await settle();
    // Nothing is written while the stored drafts are still unknown.
    expect(storedDrafts()).toEqual({
      thr_b: { input: "the stored draft", attached: [] },
      thr_c: { input: "another draft", attached: [] },
    });
    await release("chat.drafts");
    expect(composer().value).toBe("the stored draft");
    expect(storedDrafts()).toEqual({
      thr_b: { input: "the stored draft", attached: [] },
      thr_c: { input: "another draft", attached: [] },
      thr_a: { input: "for alpha", attached: [] },
    });
    fireEvent.click(screen.getByText("Alpha"));
    await settle();
    expect(composer().value).toBe("for alpha");
  });
});

describe("closing the window while the chat opens", () => {
  it("writes a draft typed before the stored drafts arrived on top of them, though the view is gone when they come", async () => {
    await seedTwoConversations();
    hold("chat.drafts");
    const view = await renderChat();
    fireEvent.click(screen.getByText("Alpha"));
    await settle();
    await type("typed just before closing");
    const settled = settleWrites();
    // The page goes before the stored drafts reach the view.
    view.unmount();
    await release("chat.drafts");
    await act(async () => settled);
    expect(storedDrafts()).toEqual({
      thr_b: { input: "the stored draft", attached: [] },
      thr_c: { input: "another draft", attached: [] },
      thr_a: { input: "typed just before closing", attached: [] },
    });
  });
});
