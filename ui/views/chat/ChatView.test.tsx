import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BurstError } from "../../cloud/burstError";
import { settleWrites } from "../../data/pendingWrites";
import { saveValue } from "../../data/workData";
import { setSetting } from "../../data/settings";
import { saveTextAs } from "../../platform/dialogs";
import { notify } from "../../shell/notify";
import { useCleanShellTests } from "../../shell/testSupport";
import { askCalls, documentTexts, fakeAskAiStream, fakeExtract, resetFakes, settle, workspace, workspaceFile } from "./test/fakes";
import {
  activeTitle,
  ask,
  composer,
  renderChat,
  rowTitles,
  sendByEnter,
  storedSetting,
  storedThreads,
  thread,
  type,
} from "./test/renderChat";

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
vi.mock("../../platform/dialogs", () => ({ saveTextAs: vi.fn(async () => "/home/ana/chat.md") }));
vi.mock("../../shell/notify", () => ({ notify: vi.fn(async () => undefined) }));

useCleanShellTests();
beforeEach(() => {
  resetFakes();
  vi.clearAllMocks();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const readable = (text: string) => ({ text, truncated: false, ok: true, kind: "text" as const });

async function attach(name: string): Promise<void> {
  fireEvent.click(screen.getByRole("button", { name: "Attach a file from Workspace" }));
  await settle();
  fireEvent.click(within(screen.getByRole("dialog", { name: "Attach from Workspace" })).getByText(name));
  await settle();
}

function lastAnswer(): HTMLElement {
  const answers = document.querySelectorAll<HTMLElement>(".chat-msg--assistant");
  const last = answers[answers.length - 1];
  if (!last) throw new Error("no answer shown");
  return last;
}

describe("sending a question", () => {
  it("starts a conversation titled by the question, shows the answer and its cost, spends and stores", async () => {
    const spend = vi.fn();
    await renderChat(spend);
    expect(screen.getByText("Your private AI assistant")).toBeTruthy();

    const call = await ask("  What was\n\nQ3   revenue?  ");
    expect(call.request).toEqual({ question: "What was\n\nQ3   revenue?", history: [], source: "chat" });
    expect(activeTitle()).toBe("What was Q3 revenue?");
    expect(lastAnswer().querySelector(".ai-typing")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Stop generating" })).toBeTruthy();

    await call.answer({ answer: "Revenue **rose** 12%.", tokensSpent: 1234, model: "family:7b", routerReason: "short question" });
    expect(lastAnswer().querySelector(".chat-answer strong")?.textContent).toBe("rose");
    expect(lastAnswer().textContent).toContain("Used ~1,234 tokens · cloud · zero-retention");
    expect(lastAnswer().querySelector(".chat-model-tag")?.getAttribute("title")).toBe("short question");
    expect(screen.getByText("Family 7B (Cloud)")).toBeTruthy();
    expect(spend).toHaveBeenCalledWith(1234);

    const [stored] = await storedThreads();
    expect(stored?.title).toBe("What was Q3 revenue?");
    expect(stored?.messages.map((m) => [m.role, m.text])).toEqual([
      ["u", "What was\n\nQ3   revenue?"],
      ["a", "Revenue **rose** 12%."],
    ]);
    expect(stored?.messages[1]).toMatchObject({ modelName: "Family 7B", generating: false, cost: "Used ~1,234 tokens · cloud · zero-retention" });
    expect(await storedSetting("chat.activeId")).toBe(stored?.id);
  });

  it("sends the earlier turns as history and keeps a title the first question set", async () => {
    await renderChat();
    await (await ask("first")).answer({ answer: "one" });
    const second = await ask("second");
    expect(second.request.history).toEqual([
      { role: "user", content: "first" },
      { role: "assistant", content: "one" },
    ]);
    expect(activeTitle()).toBe("first");
  });

  it("does nothing for a blank composer with nothing attached", async () => {
    await renderChat();
    await type("   \n ");
    await sendByEnter();
    expect(askCalls).toHaveLength(0);
    expect((screen.getByRole("button", { name: "Send message" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("Shift+Enter does not send", async () => {
    await renderChat();
    await type("line one");
    fireEvent.keyDown(composer(), { key: "Enter", shiftKey: true });
    await settle();
    expect(askCalls).toHaveLength(0);
  });

  it("announces a slow answer, and not a quick one", async () => {
    await renderChat();
    const clock = vi.spyOn(Date, "now");
    for (const [elapsed, announced] of [
      [7000, 0],
      [8500, 1],
    ] as const) {
      clock.mockReturnValue(1_000_000);
      const call = await ask(`took ${elapsed}`);
      clock.mockReturnValue(1_000_000 + elapsed);
      await call.answer({ answer: "done" });
      expect(vi.mocked(notify)).toHaveBeenCalledTimes(announced);
    }
    expect(vi.mocked(notify)).toHaveBeenCalledWith("aiDone", "AI finished", "Your chat response is ready.");
  });
});

describe("attachments", () => {
  it("sends two documents as context and an attachments-only question titles the conversation", async () => {
    workspace.push(workspaceFile("q3.pdf"), workspaceFile("notes.txt"), workspaceFile("Archive", 0, true));
    documentTexts.set("/home/ana/q3.pdf", readable("Revenue 5bn"));
    documentTexts.set("/home/ana/notes.txt", readable("Call the bank"));
    await renderChat();
    await attach("q3.pdf");
    await attach("notes.txt");
    expect(screen.getByTestId("chat-estimate").textContent).toMatch(/^Est\. ~\d+ tokens · incl\. 2 documents$/);

    await sendByEnter();
    const call = askCalls[0];
    expect(call?.request.question).toBe("Please review the attached documents.");
    expect(call?.request.context).toBe(
      "File: q3.pdf\nContent (excerpt):\nRevenue 5bn\n\n---\n\nFile: notes.txt\nContent (excerpt):\nCall the bank",
    );
    expect(activeTitle()).toBe("Please review the attached documents.");
    const [stored] = await storedThreads();
    expect(stored?.messages[0]).toMatchObject({ text: "", refs: ["q3.pdf", "notes.txt"] });
    expect(JSON.stringify(stored)).not.toContain("Revenue 5bn");
  });

  it("lists only files, marks unreadable kinds and sends an unreadable file's name only", async () => {
    workspace.push(workspaceFile("photo.heic"), workspaceFile("Folder", 0, true));
    await renderChat();
    fireEvent.click(screen.getByRole("button", { name: "Attach a file from Workspace" }));
    await settle();
    const picker = screen.getByRole("dialog", { name: "Attach from Workspace" });
    expect(within(picker).queryByText("Folder")).toBeNull();
    expect(picker.textContent).toContain("2.0 KB · text can't be read — only the file name is sent");

    fireEvent.click(within(picker).getByText("photo.heic"));
    await settle();
    await sendByEnter();
    expect(askCalls[0]?.request.context).toBe(
      "These files were attached but their text could NOT be read, so their content is NOT available to you — do not guess what they contain: photo.heic",
    );
  });

  it("shows the empty states of the picker", async () => {
    await renderChat();
    fireEvent.click(screen.getByRole("button", { name: "Attach a file from Workspace" }));
    await settle();
    expect(screen.getByText("No documents found in your Workspace folder.")).toBeTruthy();
    workspace.push(workspaceFile("a.txt"));
    fireEvent.click(screen.getByRole("button", { name: "Attach a file from Workspace" }));
    fireEvent.click(screen.getByRole("button", { name: "Attach a file from Workspace" }));
    await settle();
    fireEvent.change(screen.getByRole("searchbox", { name: "Search documents…" }), { target: { value: "zzz" } });
    expect(screen.getByText("No documents match your search.")).toBeTruthy();
  });

  it("lists the folder set as the workspace root", async () => {
    const { listDir } = await import("../../platform/files");
    await setSetting("files.root", "/data/work");
    await renderChat();
    fireEvent.click(screen.getByRole("button", { name: "Attach a file from Workspace" }));
    await settle();
    expect(vi.mocked(listDir)).toHaveBeenCalledWith("/data/work");
  });

  it("removes an attachment by its chip", async () => {
    workspace.push(workspaceFile("a.txt"));
    documentTexts.set("/home/ana/a.txt", readable("alpha"));
    await renderChat();
    await attach("a.txt");
    fireEvent.click(screen.getByRole("button", { name: "Remove attachment a.txt" }));
    await type("hi");
    await sendByEnter();
    expect(askCalls[0]?.request.context).toBeUndefined();
  });
});

describe("stopping, failing and regenerating", () => {
  it("Stop keeps the question, shows Generation stopped. and offers Retry", async () => {
    await renderChat();
    const call = await ask("long job");
    fireEvent.click(screen.getByRole("button", { name: "Stop generating" }));
    await settle();
    expect(call.signal?.aborted).toBe(true);
    expect(lastAnswer().querySelector(".chat-msg__stopped")?.textContent).toBe("Generation stopped.");
    expect(within(lastAnswer()).getByRole("button", { name: /Retry/ })).toBeTruthy();
    const [stored] = await storedThreads();
    expect(stored?.messages.at(-1)).toMatchObject({ role: "a", stopped: true, error: false, generating: false, text: "Generation stopped." });
  });

  it("a sign-in failure asks for sign-in and stores the message as a failed answer", async () => {
    const signIn = vi.fn();
    window.addEventListener("korvane:signin", signIn);
    await renderChat();
    await (await ask("hello")).fail(new BurstError("AUTH_REQUIRED", "Sign in to use AI."));
    window.removeEventListener("korvane:signin", signIn);
    expect(signIn).toHaveBeenCalledTimes(1);
    expect(lastAnswer().querySelector(".chat-msg__error")?.textContent).toBe("Sign in to use AI.");
    const [stored] = await storedThreads();
    expect(stored?.messages.at(-1)).toMatchObject({ error: true, stopped: true, cost: null, text: "Sign in to use AI." });
  });

  it.each([
    ["an error without text", new Error(""), "Unknown error."],
    ["out of tokens", new BurstError("INSUFFICIENT_BALANCE", "Out of tokens — buy tokens or claim your daily grant."), "Out of tokens — buy tokens or claim your daily grant."],
  ])("%s is shown in the error colour", async (_name, error, shown) => {
    await renderChat();
    await (await ask("hello")).fail(error);
    expect(lastAnswer().querySelector(".chat-msg__error")?.textContent).toBe(shown);
  });

  it("Retry asks the same question again without documents, history or the failed answer", async () => {
    workspace.push(workspaceFile("a.txt"));
    documentTexts.set("/home/ana/a.txt", readable("alpha"));
    await renderChat();
    await attach("a.txt");
    await type("sum it up");
    await sendByEnter();
    await askCalls[0]?.fail(new Error("The AI node is unavailable right now — please retry."));

    fireEvent.click(within(lastAnswer()).getByRole("button", { name: /Retry/ }));
    await settle();
    const retry = askCalls[1];
    expect(retry?.request).toEqual({ question: "sum it up", history: [], source: "chat" });
    await retry?.answer({ answer: "Summary" });
    const [stored] = await storedThreads();
    expect(stored?.messages.map((m) => m.text)).toEqual(["sum it up", "Summary"]);
    expect(stored?.messages[0]).toMatchObject({ refs: ["a.txt"] });
  });

  it("leaving a conversation mid-request stores no answer there", async () => {
    await saveValue("chat.threads", [thread("thr_old", "Older", 1000, ["old question"])]);
    await renderChat();
    fireEvent.click(screen.getByRole("button", { name: "Start a new conversation" }));
    await settle();
    const call = await ask("abandoned");
    fireEvent.click(screen.getByText("Older"));
    await settle();
    expect(call.signal?.aborted).toBe(true);
    await call.answer({ answer: "late answer" });
    const stored = await storedThreads();
    const left = stored.find((t) => t.title === "abandoned");
    expect(left?.messages.map((m) => m.text)).toEqual(["abandoned"]);
    expect(document.body.textContent).not.toContain("late answer");
  });
});

describe("conversation column", () => {
  it("opens the stored active conversation, else the most recent one", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Alpha", 1000, ["a"]), thread("thr_b", "Beta", 3000, ["b"])]);
    await setSetting("chat.activeId", "thr_missing");
    await renderChat();
    expect(rowTitles()).toEqual(["Beta", "Alpha"]);
    expect(activeTitle()).toBe("Beta");
  });

  it("draws conversations damaged on disk with what they still hold, and answers in them", async () => {
    await saveValue("chat.threads", [{ id: "thr_bare", title: "Bare", updatedAt: 3000 }, null, thread("thr_a", "Alpha", 1000, ["a"])]);
    await setSetting("chat.activeId", "thr_bare");
    await renderChat();
    expect(rowTitles()).toEqual(["Bare", "Alpha"]);
    expect(activeTitle()).toBe("Bare");
    await (await ask("a first question")).answer({ answer: "one" });
    const stored = await storedThreads();
    expect(stored.map((record) => [record.id, record.messages.length])).toEqual([
      ["thr_bare", 2],
      ["thr_a", 1],
    ]);
  });

  it("\"New chat\" twice makes one empty conversation", async () => {
    await renderChat();
    fireEvent.click(screen.getByRole("button", { name: "Start a new conversation" }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Start a new conversation" }));
    await settle();
    expect(rowTitles()).toEqual(["New conversation"]);
    expect(await storedThreads()).toHaveLength(1);
  });

  it("deleting the active conversation selects the neighbour; deleting the last one starts a new one", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Alpha", 3000, ["a"]), thread("thr_b", "Beta", 2000, ["b"])]);
    await setSetting("chat.activeId", "thr_b");
    await renderChat();

    const deleteRow = async (title: string) => {
      const row = screen.getByText(title, { selector: ".chat-row__title" }).closest("li") as HTMLElement;
      fireEvent.click(within(row).getByRole("button", { name: "Conversation options" }));
      fireEvent.click(within(screen.getByRole("menu", { name: title })).getByRole("menuitem", { name: "Delete conversation" }));
      const question = await screen.findByRole("dialog", { name: "Delete this conversation? This can't be undone." });
      fireEvent.click(within(question).getByRole("button", { name: "Delete" }));
      await settle();
    };

    await deleteRow("Beta");
    expect(activeTitle()).toBe("Alpha");
    await deleteRow("Alpha");
    expect(rowTitles()).toEqual(["New conversation"]);
    expect(activeTitle()).toBe("New conversation");
    expect((await storedThreads()).map((t) => t.title)).toEqual(["New conversation"]);
  });

  it("renames on double-click; blank text keeps the title and a rename does not reorder", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Alpha", 3000, ["a"]), thread("thr_b", "Beta", 2000, ["b"])]);
    await renderChat();
    const rename = async (title: string, value: string, key: string) => {
      fireEvent.doubleClick(screen.getByText(title));
      const field = screen.getByRole("textbox", { name: "Rename conversation" });
      fireEvent.change(field, { target: { value } });
      fireEvent.keyDown(field, { key });
      await settle();
    };
    await rename("Beta", "  Budget  ", "Enter");
    expect(rowTitles()).toEqual(["Alpha", "Budget"]);
    await rename("Budget", "   ", "Enter");
    expect(rowTitles()).toEqual(["Alpha", "Budget"]);
    await rename("Budget", "Ignored", "Escape");
    expect(rowTitles()).toEqual(["Alpha", "Budget"]);
    expect((await storedThreads()).find((t) => t.id === "thr_b")).toMatchObject({ title: "Budget", updatedAt: 2000 });
  });

  it("searches titles and says when nothing matches", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Budget 2026", 3000, ["invoice"]), thread("thr_b", "Hiring", 2000)]);
    await renderChat();
    const search = screen.getByRole("searchbox", { name: "Search conversations…" });
    fireEvent.change(search, { target: { value: " BUDGET " } });
    expect(rowTitles()).toEqual(["Budget 2026"]);
    fireEvent.change(search, { target: { value: "invoice" } });
    expect(rowTitles()).toEqual([]);
    expect(screen.getByText("No matching conversations found.")).toBeTruthy();
  });

  it("says nothing matches a search when there are no conversations at all, and nothing before a search", async () => {
    await renderChat();
    expect(screen.queryByText("No matching conversations found.")).toBeNull();
    fireEvent.change(screen.getByRole("searchbox", { name: "Search conversations…" }), { target: { value: "budget" } });
    expect(screen.getByText("No matching conversations found.")).toBeTruthy();
  });

  it("shows the default title, snippets and day words in Vietnamese", async () => {
    await setSetting("lang", "vi");
    await saveValue("chat.threads", [thread("thr_a", "New conversation", Date.now())]);
    await renderChat();
    const row = document.querySelector(".chat-row") as HTMLElement;
    expect(row.querySelector(".chat-row__title")?.textContent).toBe("Cuộc trò chuyện mới");
    expect(row.querySelector(".chat-row__snippet")?.textContent).toBe("Chưa có tin nhắn");
    expect(row.querySelector(".chat-row__time")?.textContent).toMatch(/^Hôm nay · \d\d:\d\d$/);
  });
});

describe("drafts", () => {
  it("keeps each conversation's unsent text and restores it on return", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Alpha", 3000, ["a"]), thread("thr_b", "Beta", 2000, ["b"])]);
    await renderChat();
    await type("half a thought");
    fireEvent.click(screen.getByText("Beta"));
    await settle();
    expect(composer().value).toBe("");
    expect(await storedSetting("chat.drafts")).toEqual({ thr_a: { input: "half a thought", attached: [] } });
    fireEvent.click(screen.getByText("Alpha"));
    await settle();
    expect(composer().value).toBe("half a thought");
  });

  it("writes a draft still waiting for its pause when the window closes", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Alpha", 3000, ["a"])]);
    await renderChat();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    fireEvent.change(composer(), { target: { value: "typed just before closing" } });
    await act(async () => settleWrites());
    vi.useRealTimers();
    expect(await storedSetting("chat.drafts")).toEqual({ thr_a: { input: "typed just before closing", attached: [] } });
  });

  it("writes a draft still waiting for its pause when the view closes", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Alpha", 3000, ["a"])]);
    const { unmount } = await renderChat();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    fireEvent.change(composer(), { target: { value: "typed just before leaving" } });
    unmount();
    vi.useRealTimers();
    await act(async () => settleWrites());
    expect(await storedSetting("chat.drafts")).toEqual({ thr_a: { input: "typed just before leaving", attached: [] } });
  });

  it("writes a draft 400 ms after the last change and clears it on sending", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Alpha", 3000, ["a"])]);
    await renderChat();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    fireEvent.change(composer(), { target: { value: "draft" } });
    await act(async () => vi.advanceTimersByTimeAsync(300));
    fireEvent.change(composer(), { target: { value: "draft two" } });
    await act(async () => vi.advanceTimersByTimeAsync(300));
    expect(await storedSetting("chat.drafts")).toBeUndefined();
    await act(async () => vi.advanceTimersByTimeAsync(150));
    expect(await storedSetting("chat.drafts")).toEqual({ thr_a: { input: "draft two", attached: [] } });
    vi.useRealTimers();
    await sendByEnter();
    expect(await storedSetting("chat.drafts")).toEqual({});
  });

  it("typing writes the draft after its pause and nothing else", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Alpha", 3000, ["a"])]);
    await renderChat();
    const written: unknown[] = [];
    const record = (event: Event) => written.push((event as CustomEvent<{ key: string }>).detail.key);
    window.addEventListener("korvane:setting", record);
    try {
      for (const text of ["W", "Wh", "Why", "Why?"]) await type(text);
      await act(() => new Promise((done) => setTimeout(done, 450)));
    } finally {
      window.removeEventListener("korvane:setting", record);
    }
    expect(written).toEqual(["chat.drafts"]);
  });

  it("restores attached documents by reading them again", async () => {
    await saveValue("chat.threads", [thread("thr_a", "Alpha", 3000, ["a"])]);
    await setSetting("chat.drafts", { thr_a: { input: "see files", attached: [{ name: "a.txt", path: "/home/ana/a.txt" }, { name: "gone.pdf", path: "/home/ana/gone.pdf" }] } });
    documentTexts.set("/home/ana/a.txt", readable("alpha"));
    await renderChat();
    expect(composer().value).toBe("see files");
    expect(screen.getByText("a.txt")).toBeTruthy();
    await sendByEnter();
    expect(askCalls[0]?.request.context).toBe(
      "File: a.txt\nContent (excerpt):\nalpha\n\nThese files were attached but their text could NOT be read, so their content is NOT available to you — do not guess what they contain: gone.pdf",
    );
  });
});

describe("history saving off", () => {
  it("lists and answers a new conversation but writes nothing of it", async () => {
    await setSetting("privacy.saveChatHistory", false);
    await saveValue("chat.threads", [thread("thr_old", "Kept", 1000, ["old"])]);
    await renderChat();
    await type("a draft");
    await act(() => new Promise((done) => setTimeout(done, 450)));
    fireEvent.click(screen.getByRole("button", { name: "Start a new conversation" }));
    await settle();
    await (await ask("private question")).answer({ answer: "private answer" });
    expect(rowTitles()).toEqual(["private question", "Kept"]);
    expect(screen.getByText("private answer", { selector: ".chat-answer p" })).toBeTruthy();

    expect((await storedThreads()).map((t) => t.title)).toEqual(["Kept"]);
    expect(await storedSetting("chat.activeId")).toBeUndefined();
    expect(await storedSetting("chat.drafts")).toBeUndefined();
  });

  it("stops writing as soon as the switch is turned off", async () => {
    await renderChat();
    await (await ask("saved")).answer({ answer: "yes" });
    await act(() => setSetting("privacy.saveChatHistory", false));
    await settle();
    await (await ask("not saved")).answer({ answer: "no" });
    const [stored] = await storedThreads();
    expect(stored?.messages.map((m) => m.text)).toEqual(["saved", "yes"]);
  });
});

describe("export", () => {
  it("offers the conversation as Markdown named after its title", async () => {
    await renderChat();
    await (await ask("Q3 report!")).answer({ answer: "Fine.", tokensSpent: 5 });
    fireEvent.click(within(lastAnswer()).getByRole("button", { name: /Export \.md/ }));
    await settle();
    const [content, name] = vi.mocked(saveTextAs).mock.calls[0] ?? [];
    expect(name).toBe("chat-q3-report.md");
    expect(content).toMatch(/^# Q3 report!\n\n\*\*You\*\* · \d\d:\d\d\n\nQ3 report!\n\n---\n\n\*\*Assistant\*\* · AI model · \d\d:\d\d\n\nFine\.\n\n> Used ~5 tokens · cloud · zero-retention\n$/);
    expect(within(lastAnswer()).getByRole("button", { name: /Exported \.md/ })).toBeTruthy();
  });
});
