import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_SYSTEM_PROMPT } from "../../../cloud/askAi";
import { settleWrites } from "../../../data/pendingWrites";
import type { FilesMachine } from "../test/renderFiles";
import { desktopMachine, giveElementsASize, renderFiles, settle } from "../test/renderFiles";

let machine: FilesMachine;
const ROOT = "/home/ana/Work";
const signInRequests: Event[] = [];
const recordSignIn = (event: Event) => signInRequests.push(event);

beforeAll(giveElementsASize);
beforeEach(() => {
  localStorage.clear();
  signInRequests.length = 0;
  window.addEventListener("korvane:signin", recordSignIn);
  machine = desktopMachine();
  machine.store.set("setting.files.root", ROOT);
  machine.store.set("setting.token.autoDaily", false);
  machine.disk
    .file(`${ROOT}/notes.md`, "  Meeting notes: ship on Friday.  ", 1_700_000_900)
    .file(`${ROOT}/photo.png`, "png", 1_700_000_800)
    .file(`${ROOT}/old.doc`, "doc", 1_700_000_700)
    .file(`${ROOT}/long.txt`, "y".repeat(19_000), 1_700_000_600);
});
afterEach(() => {
  cleanup();
  window.removeEventListener("korvane:signin", recordSignIn);
});

function signIn(answer = { message: { content: "It says ship on Friday." }, usage: { total_tokens: 1234 }, model: "m", balance: 500 }) {
  machine.bridge.answer("keychain_get", "token-1");
  machine.service.route("GET /tokens/balance", { body: { balance: 1734, canClaimDaily: false } });
  machine.service.route("POST /inference", { body: answer });
}

function row(name: string): HTMLElement {
  const found = document.querySelector<HTMLElement>(`.file-row[data-path="${ROOT}/${name}"]`);
  if (!found) throw new Error(`no row ${name}`);
  return found;
}
const bubbles = () =>
  Array.from(document.querySelectorAll(".assistant .ai-msg:not(.ai-msg--intro) :is(.ai-msg__text, .ai-msg__answer)")).map((el) => el.textContent);
const inference = () => machine.service.requestsTo("POST /inference");
const storedThreads = () => machine.store.get("setting.files.threads") as Record<string, Array<Record<string, unknown>>> | undefined;

async function askAiInPreview(name: string) {
  fireEvent.click(row(name));
  await settle();
  fireEvent.click(screen.getByText("Ask AI", { selector: ".preview__actions button" }));
  await settle(8);
}

describe("document assistant", () => {
  it.each([
    ["photo.png", "This is an image. Reading image content needs a vision model, which isn't available yet — I can't read it."],
    ["old.doc", "This is a legacy .doc (Word 97–2003) file, which I can't read directly. Please re-save it as .docx (File → Save As → Word Document) and I'll summarize it."],
  ])("answers %s on the spot without asking the service", async (name, answer) => {
    signIn();
    await renderFiles();
    await askAiInPreview(name);
    expect(bubbles()).toEqual([`Summarize the file “${name}” for me. Please answer in English.`, answer]);
    expect(inference()).toEqual([]);
    expect(document.querySelector(".ai-msg__cost")).toBeNull();
  });

  it("sends the question with the file's text as the only context and shows the cost", async () => {
    signIn();
    await renderFiles();
    await askAiInPreview("notes.md");
    const [request] = inference();
    const body = request.body as { messages: Array<{ role: string; content: string }>; language: string };
    expect(Object.keys(body).sort()).toEqual(["language", "messages"]);
    expect(body.messages).toHaveLength(3);
    expect(body.messages[0]).toEqual({ role: "system", content: DEFAULT_SYSTEM_PROMPT });
    expect(body.messages[1].content).toMatch(
      /^Context:\nFile: notes\.md\nPath: notes\.md\nSize: 34 B\nModified: \d\d\/\d\d\/\d{4}, \d\d:\d\d\n\nContent:\nMeeting notes: ship on Friday\.$/,
    );
    expect(body.messages[2]).toEqual({ role: "user", content: "Summarize the file “notes.md” for me. Please answer in English." });
    expect(bubbles()).toEqual(["Summarize the file “notes.md” for me. Please answer in English.", "It says ship on Friday."]);
    expect(document.querySelector(".ai-msg__cost")?.textContent).toBe("Used ~1,234 tokens · cloud · zero-retention");
  });

  it("marks a text cut at the cap as an excerpt", async () => {
    machine.disk.file(`${ROOT}/long.txt`, "y".repeat(17_000), 1_700_000_600);
    signIn();
    await renderFiles();
    await askAiInPreview("long.txt");
    const context = (inference()[0].body as { messages: Array<{ content: string }> }).messages[1].content;
    expect(context).toContain("\n\nContent (excerpt — file is longer):\n" + "y".repeat(16_000));
    expect(context.endsWith("y".repeat(16_001))).toBe(false);
  });

  async function askAboutSelection(names: readonly string[], question: string) {
    for (const name of names) fireEvent.click(row(name).querySelector("input")!);
    await settle(1);
    const field = screen.getByPlaceholderText("Ask about the selected file…");
    fireEvent.change(field, { target: { value: question } });
    fireEvent.keyDown(field, { key: "Enter" });
    await settle(8);
    return field as HTMLTextAreaElement;
  }

  it("a question about selected files carries their text, the most relevant first, and the answer names them", async () => {
    machine.disk
      .file(`${ROOT}/Q3/menu.md`, "Latte 45,000\nIced milk coffee 29,000", 1_700_000_500)
      .file(`${ROOT}/Q3/hours.txt`, "Open from 7:00 every day", 1_700_000_950);
    machine.store.set("setting.files.root", ROOT);
    signIn({ message: { content: "**Iced milk coffee** costs `29,000`." }, usage: { total_tokens: 10 }, model: "m", balance: 500 });
    await renderFiles();
    fireEvent.doubleClick(document.querySelector<HTMLElement>(`.file-row[data-path="${ROOT}/Q3"]`)!);
    await settle(6);
    for (const name of ["hours.txt", "menu.md"]) {
      fireEvent.click(document.querySelector<HTMLElement>(`.file-row[data-path="${ROOT}/Q3/${name}"] input`)!);
    }
    await settle(1);
    const field = screen.getByPlaceholderText("Ask about the selected file…");
    fireEvent.change(field, { target: { value: "What does an iced milk coffee cost?" } });
    fireEvent.keyDown(field, { key: "Enter" });
    await settle(8);

    const messages = (inference()[0].body as { messages: Array<{ content: string }> }).messages;
    expect(messages[1].content).toBe(
      [
        "Context:\nFolder: Q3\nSelected files: Q3/hours.txt, Q3/menu.md",
        "Excerpts of the selected files, the most relevant to the question first:",
        "File: Q3/menu.md (excerpt 1 of 1)\nLatte 45,000\nIced milk coffee 29,000\n\n---\n\nFile: Q3/hours.txt (excerpt 1 of 1)\nOpen from 7:00 every day",
      ].join("\n\n"),
    );
    expect(JSON.stringify(inference()[0].body)).not.toContain("/home/ana");
    // The answer is drawn from its Markdown, and says which files were read.
    const answer = document.querySelector(".ai-msg__answer")!;
    expect(answer.querySelector("strong")?.textContent).toBe("Iced milk coffee");
    expect(answer.querySelector("code")?.textContent).toBe("29,000");
    expect(answer.textContent).not.toContain("**");
    expect(screen.getByTestId("files-read").textContent).toBe("Read: Q3/hours.txt, Q3/menu.md");
    await act(async () => settleWrites());
    expect(storedThreads()?.[""]?.[1]).toMatchObject({ read: ["Q3/hours.txt", "Q3/menu.md"] });
  });

  it("a selection with an unreadable file sends the readable one and names the other as not read", async () => {
    signIn();
    await renderFiles();
    const field = await askAboutSelection(["old.doc", "notes.md"], "  Which is newer?  ");
    const messages = (inference()[0].body as { messages: Array<{ content: string }> }).messages;
    expect(messages[1].content).toBe(
      "Context:\nFolder: the workspace folder\nSelected files: notes.md, old.doc\n\n" +
        "Excerpts of the selected files, the most relevant to the question first:\n\n" +
        "File: notes.md (excerpt 1 of 1)\nMeeting notes: ship on Friday.\n\n" +
        "These files were selected but their text could NOT be read, so their content is NOT available to you — do not guess what they contain: old.doc",
    );
    expect(messages[2].content).toBe("Which is newer?");
    expect(screen.getByTestId("files-read").textContent).toBe("Read: notes.md");
    expect(screen.getByTestId("files-unread").textContent).toBe("Not read: old.doc");
    expect(field.value).toBe("");
    expect(machine.store.get("setting.files.ai.draft")).toBe("");
  });

  it("a selection of files without readable text is answered on the spot, sending and spending nothing", async () => {
    signIn();
    await renderFiles();
    await askAboutSelection(["old.doc", "photo.png"], "What is in these?");
    expect(inference()).toEqual([]);
    expect(bubbles()).toEqual(["What is in these?", "None of the selected files has text I can read, so nothing was sent and nothing was spent."]);
    expect(screen.getByTestId("files-unread").textContent).toBe("Not read: photo.png, old.doc");
    expect(document.querySelector(".ai-msg__cost")).toBeNull();
  });

  it.each([
    ["a folder alone is named, with no file text", ["Q3"], "Context:\nFolder: the workspace folder\nSelected files: Q3", null],
    [
      "a folder beside a file is named with it",
      ["Q3", "notes.md"],
      "Context:\nFolder: the workspace folder\nSelected files: Q3, notes.md\n\n" +
        "Excerpts of the selected files, the most relevant to the question first:\n\n" +
        "File: notes.md (excerpt 1 of 1)\nMeeting notes: ship on Friday.",
      "Read: notes.md",
    ],
  ])("a question about selected entries: %s", async (_, names, context, readLine) => {
    machine.disk.file(`${ROOT}/Q3/menu.md`, "Latte 45,000", 1_700_000_500);
    signIn();
    await renderFiles();
    await askAboutSelection(names, "What is this?");
    expect((inference()[0].body as { messages: Array<{ content: string }> }).messages[1].content).toBe(context);
    expect(screen.queryByTestId("files-read")?.textContent ?? null).toBe(readLine);
  });

  it("a question with nothing selected names the current folder relative to the workspace", async () => {
    signIn();
    await renderFiles();
    await askAboutSelection([], "What is here?");
    expect((inference()[0].body as { messages: Array<{ content: string }> }).messages[1].content).toBe(
      "Context:\nCurrent folder: the workspace folder",
    );
  });

  it("shows a failure in the thread, without opening the sign-in dialog", async () => {
    await renderFiles();
    signInRequests.length = 0;
    const field = screen.getByPlaceholderText("Ask about the selected file…");
    fireEvent.change(field, { target: { value: "Hello?" } });
    fireEvent.click(screen.getByLabelText("Send"));
    await settle(8);
    expect(bubbles()).toEqual(["Hello?", "Sign in to use AI."]);
    expect(document.querySelector(".ai-msg__text--error")?.textContent).toBe("Sign in to use AI.");
    expect(signInRequests).toEqual([]);
  });

  it("writes the threads and the draft at once when the window closes", async () => {
    signIn();
    await renderFiles();
    await askAiInPreview("photo.png");
    fireEvent.change(screen.getByPlaceholderText("Ask about the selected file…"), { target: { value: "typed just before closing" } });
    await act(async () => settleWrites());
    expect(storedThreads()?.[`${ROOT}/photo.png`]).toHaveLength(2);
    expect(machine.store.get("setting.files.ai.draft")).toBe("typed just before closing");
  });

  it("keeps the threads and the draft for the next use of the view", async () => {
    signIn();
    const first = await renderFiles();
    await askAiInPreview("photo.png");
    const field = screen.getByPlaceholderText("Ask about the selected file…");
    fireEvent.change(field, { target: { value: "half a question" } });
    await settle();
    await new Promise((done) => setTimeout(done, 450));
    expect(storedThreads()?.[`${ROOT}/photo.png`]).toHaveLength(2);
    expect(machine.store.get("setting.files.ai.draft")).toBe("half a question");
    first.unmount();

    await renderFiles();
    fireEvent.click(row("photo.png"));
    await settle();
    expect(bubbles()).toHaveLength(2);
    expect((screen.getByPlaceholderText("Ask about the selected file…") as HTMLTextAreaElement).value).toBe("half a question");
  });

  it("leaving the view aborts a running request; the question is kept, not generating", async () => {
    signIn();
    machine.service.route("POST /inference", () => new Promise(() => undefined));
    const view = await renderFiles();
    await askAiInPreview("notes.md");
    expect(document.querySelector(".ai-typing")).not.toBeNull();
    view.unmount();
    await settle();
    expect(machine.bridge.names()).toContain("plugin:http|cancel");
    const thread = storedThreads()?.[`${ROOT}/notes.md`];
    expect(thread?.map((message) => [message.role, message.generating ?? false])).toEqual([
      ["u", false],
      ["a", false],
    ]);
  });

  it("drops the thread of a file moved to the Trash", async () => {
    signIn();
    await renderFiles();
    await askAiInPreview("photo.png");
    fireEvent.contextMenu(row("photo.png"), { clientX: 10, clientY: 10 });
    await settle(1);
    fireEvent.click(screen.getByRole("menuitem", { name: /Move to Trash/ }));
    fireEvent.click(screen.getByText("Move to Trash", { selector: ".files-modal button" }));
    await settle();
    await new Promise((done) => setTimeout(done, 450));
    expect(storedThreads()).toEqual({});
  });
});
