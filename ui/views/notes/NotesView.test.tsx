import { fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { BurstError } from "../../cloud/burstError";
import { settleWrites } from "../../data/pendingWrites";
import { setSetting } from "../../data/settings";
import { loadValue, saveValue } from "../../data/workData";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { askByHand, pendingAsks, settleView } from "../../test/fakeAskAi";
import { walletStandIn } from "../../test/walletStandIn";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { NotesView } from "./NotesView";
import { BODY_PAUSE_MS, HELD_BODY_MIN_CHARS } from "./hooks/useHeldBody";
import type { Note } from "./model/notes";
import { NOTES_KEY } from "./model/notes";

vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof askByHand>) => askByHand(...args)),
}));

useCleanShellTests();
let spent: number[] = [];
beforeEach(() => {
  pendingAsks.length = 0;
  spent = [];
});

async function openNotes(stored?: Note[]) {
  if (stored !== undefined) await saveValue(NOTES_KEY, stored);
  renderInShell(
    <TokenWalletContext value={walletStandIn(spent)}>
      <NotesView />
    </TokenWalletContext>,
    "notes",
  );
  await settleView();
}

const storedNotes = () => loadValue<Note[]>(NOTES_KEY, []);
const rowTitles = () => Array.from(document.querySelectorAll(".notes-row__title")).map((row) => row.textContent);
const body = () => screen.getByRole("textbox", { name: "Note body" });
const selectedRow = () => document.querySelector(".notes-row[data-state='on'] .notes-row__title")?.textContent;
const aiOutput = () => document.querySelector(".notes-ai__out");

const now = Date.now();
const three: Note[] = [
  { id: "n1", title: "Quarter plan", body: "Hire two people. Ship invoices.", updatedAt: now - 3_000 },
  { id: "n2", title: "Ghi chú họp", body: "Gọi cho khách hàng ở Đà Nẵng", updatedAt: now - 90_000 },
  { id: "n3", title: "Old", body: "", updatedAt: now - 8 * 86_400_000, summary: "- [ ] nothing yet", summaryKind: "actions" },
];

describe("the notes list", () => {
  it("writes the three seed notes on the first opening and selects the newest", async () => {
    await openNotes();
    expect(rowTitles()).toEqual(["Welcome to AI Notes", "Product sync — action points", "Ideas parking lot"]);
    expect((await storedNotes()).map((n) => n.id)).toEqual(["note_seed_welcome", "note_seed_meeting", "note_seed_ideas"]);
    expect(selectedRow()).toBe("Welcome to AI Notes");
    expect(screen.getByText("3")).toBeTruthy();
  });

  it("finds a note by its body without tone marks, and says when nothing matches", async () => {
    await openNotes(three);
    const search = screen.getByRole("searchbox", { name: "Search notes…" });
    fireEvent.change(search, { target: { value: "da nang" } });
    expect(rowTitles()).toEqual(["Ghi chú họp"]);
    fireEvent.change(search, { target: { value: "ghi chu" } });
    expect(rowTitles()).toEqual(["Ghi chú họp"]);
    fireEvent.change(search, { target: { value: "  zebra " } });
    expect(screen.getByText(/No notes match/).textContent).toBe("No notes match “zebra”.");
    // The count is of all notes, not of the matching ones.
    expect(document.querySelector(".notes-side__count")?.textContent).toBe("3");
  });

  it("shows relative times: 1m ago after 90 seconds, the month and day after 8 days", async () => {
    await openNotes(three);
    const whens = Array.from(document.querySelectorAll(".notes-row__when")).map((w) => w.textContent);
    const old = new Date(now - 8 * 86_400_000).toLocaleDateString("en-US", { month: "short", day: "numeric" });
    expect(whens).toEqual(["just now", "1m ago", old]);
  });

  it("hands each key in a short body to the note at once: it moves to the top with its word count and is stored", async () => {
    await openNotes(three);
    fireEvent.click(screen.getByText("Ghi chú họp"));
    await settleView();
    fireEvent.change(body(), { target: { value: "Gọi cho khách hàng ở Đà Nẵng ngay" } });
    expect(rowTitles()[0]).toBe("Ghi chú họp");
    expect(screen.getByText(/^Edited /).textContent).toBe("Edited just now");
    expect(screen.getByText("8 words")).toBeTruthy();
    await settleView();
    const stored = (await storedNotes()).find((n) => n.id === "n2");
    expect(stored?.body).toBe("Gọi cho khách hàng ở Đà Nẵng ngay");
    expect(stored?.updatedAt).toBeGreaterThan(now - 3_000);
  });

  it("enables the AI actions as soon as a key puts text into an empty body, and disables them when it is emptied", async () => {
    await openNotes(three);
    fireEvent.click(screen.getByText("Old"));
    await settleView();
    const summarize = () => screen.getByRole("button", { name: "Summarize with AI" }) as HTMLButtonElement;
    expect(summarize().disabled).toBe(true);
    fireEvent.change(body(), { target: { value: "C" } });
    expect(summarize().disabled).toBe(false);
    fireEvent.change(body(), { target: { value: " " } });
    expect(summarize().disabled).toBe(true);
  });

  it("hands keys typed in a row in a long body to the note once typing pauses: then it moves to the top and is stored", async () => {
    const long = "Gọi lại. ".repeat(Math.ceil(HELD_BODY_MIN_CHARS / 9));
    await openNotes([three[0]!, { ...three[1]!, body: long }, three[2]!]);
    fireEvent.click(screen.getByText("Ghi chú họp"));
    await settleView();
    for (const text of [`${long}Gọi`, `${long}Gọi cho`, `${long}Gọi cho khách hàng ở Đà Nẵng ngay!`]) {
      fireEvent.change(body(), { target: { value: text } });
      await settleView();
    }
    // Between keys only the field has the text.
    expect(rowTitles()[0]).toBe("Quarter plan");
    expect((await storedNotes()).find((n) => n.id === "n2")?.body).toBe(long);
    await new Promise((resolve) => setTimeout(resolve, BODY_PAUSE_MS + 50));
    await settleView();
    expect(rowTitles()[0]).toBe("Ghi chú họp");
    const stored = (await storedNotes()).find((n) => n.id === "n2");
    expect(stored?.body).toBe(`${long}Gọi cho khách hàng ở Đà Nẵng ngay!`);
    expect(stored?.updatedAt).toBeGreaterThan(now - 3_000);
    expect(screen.getByText(/^Edited /).textContent).toBe("Edited just now");
    expect(screen.getByText(`${(long.length / 9) * 2 + 8} words`)).toBeTruthy();
  });

  it.each<[string, () => Promise<unknown>]>([
    ["the field loses the focus", () => Promise.resolve(fireEvent.blur(body()))],
    ["the window closes or the run ends (the writes are settled)", () => settleWrites()],
    ["another note is selected", () => Promise.resolve(fireEvent.click(screen.getByText("Old")))],
  ])("stores a key still held at once when %s", async (_case, end) => {
    await openNotes(three);
    fireEvent.change(body(), { target: { value: "Hire two people. Ship invoices. Call the bank" } });
    await end();
    await settleView();
    expect((await storedNotes()).find((n) => n.id === "n1")?.body).toBe("Hire two people. Ship invoices. Call the bank");
  });

  it("summarises the text just typed when the button is pressed before the pause", async () => {
    await openNotes(three);
    fireEvent.change(body(), { target: { value: "Hire two people. Ship invoices. Call the bank" } });
    // Pressing the button takes the focus from the field first.
    fireEvent.blur(body());
    fireEvent.click(screen.getByRole("button", { name: "Summarize with AI" }));
    await settleView();
    expect(pendingAsks[0]?.request.context).toBe("Hire two people. Ship invoices. Call the bank");
  });

  it("creates a new note with the title of the current language, first and selected, and empties the search", async () => {
    await setSetting("lang", "vi");
    await openNotes(three);
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "zebra" } });
    fireEvent.click(screen.getByRole("button", { name: "Ghi chú mới" }));
    await settleView();
    expect((screen.getByRole("searchbox") as HTMLInputElement).value).toBe("");
    expect(rowTitles()[0]).toBe("Ghi chú chưa đặt tên");
    expect(selectedRow()).toBe("Ghi chú chưa đặt tên");
    const stored = await storedNotes();
    expect(stored[0]).toMatchObject({ title: "Ghi chú chưa đặt tên", body: "" });
    expect(stored[0]?.id).toMatch(/^note_/);
  });

  it("deletes only after the confirmation, then selects the most recent left; all gone stays empty", async () => {
    await openNotes(three);
    const deleteRow = (title: string) =>
      fireEvent.click(within(screen.getByText(title).closest("li") as HTMLElement).getByRole("button", { name: "Delete note" }));
    deleteRow("Quarter plan");
    const dialog = screen.getByRole("dialog", { name: "Delete note?" });
    expect(dialog.textContent).toContain("Remove Quarter plan from your local notes.");
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(rowTitles()).toHaveLength(3);
    deleteRow("Quarter plan");
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Delete" }));
    await settleView();
    expect(rowTitles()).toEqual(["Ghi chú họp", "Old"]);
    expect(selectedRow()).toBe("Ghi chú họp");
    for (const title of ["Ghi chú họp", "Old"]) {
      deleteRow(title);
      fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Delete" }));
      await settleView();
    }
    expect(await storedNotes()).toEqual([]);
    expect(screen.getByText("No note selected")).toBeTruthy();
    expect(screen.getByText("Create your first note to get started.")).toBeTruthy();
  });
});

describe("the AI panel", () => {
  it("summarises: the request, the spend, the cost line, and the result kept on the note without moving it", async () => {
    await openNotes(three);
    fireEvent.click(screen.getByText("Ghi chú họp"));
    await settleView();
    fireEvent.click(screen.getByRole("button", { name: "Summarize with AI" }));
    await settleView();
    expect(pendingAsks).toHaveLength(1);
    expect(pendingAsks[0]?.request).toMatchObject({
      question: "Summarize this note in 3 concise bullet points.",
      context: "Gọi cho khách hàng ở Đà Nẵng",
      system: "You are a note assistant. Answer in English, concise.",
    });
    expect(screen.getByRole("button", { name: /Summarizing/ })).toHaveProperty("disabled", true);
    await pendingAsks[0]?.reply("- Call the Da Nang client", 1234);
    expect(aiOutput()?.textContent).toContain("AI summary- Call the Da Nang client");
    expect(aiOutput()?.textContent).toContain("Generated on cloud · ~1,234 tokens · zero-retention");
    expect(spent).toEqual([1234]);
    const stored = (await storedNotes()).find((n) => n.id === "n2");
    expect(stored).toMatchObject({ summary: "- Call the Da Nang client", summaryKind: "summary", updatedAt: three[1]?.updatedAt });
    expect(rowTitles()).toEqual(["Quarter plan", "Ghi chú họp", "Old"]);
  });

  it("shows stored action items without a cost line after going to another note and back", async () => {
    await openNotes(three);
    fireEvent.click(screen.getByText("Ghi chú họp"));
    await settleView();
    fireEvent.click(screen.getByRole("button", { name: "Action items" }));
    await settleView();
    await pendingAsks[0]?.reply("- [ ] Call the client", 50);
    expect(aiOutput()?.textContent).toContain("~50 tokens");
    fireEvent.click(screen.getByText("Quarter plan"));
    await settleView();
    expect(aiOutput()).toBeNull();
    fireEvent.click(screen.getByText("Ghi chú họp"));
    await settleView();
    expect(aiOutput()?.textContent).toBe("AI action items- [ ] Call the client");
  });

  it("aborts a request when the selection changes; its late answer is neither shown nor stored", async () => {
    await openNotes(three);
    fireEvent.click(screen.getByRole("button", { name: "Summarize with AI" }));
    await settleView();
    fireEvent.click(screen.getByText("Ghi chú họp"));
    await settleView();
    expect(pendingAsks[0]?.aborted()).toBe(true);
    expect(aiOutput()).toBeNull();
    expect((await storedNotes()).every((n) => n.id === "n3" || n.summary === undefined)).toBe(true);
  });

  it.each([
    [new BurstError("INSUFFICIENT_BALANCE", "Out of tokens — buy tokens or claim your daily grant."), "Out of tokens"],
    [new Error("Broker error 503 — busy"), "Broker error 503 — busy"],
  ])("shows a failure (%s) and stores nothing", async (failure, shown) => {
    await openNotes(three);
    fireEvent.click(screen.getByRole("button", { name: "Summarize with AI" }));
    await settleView();
    await pendingAsks[0]?.refuse(failure);
    expect(screen.getByRole("alert").textContent).toContain(shown);
    expect((await storedNotes()).find((n) => n.id === "n1")?.summary).toBeUndefined();
    expect(spent).toEqual([]);
  });

  it("disables both actions for a body of only spaces", async () => {
    await openNotes([{ id: "s", title: "Spaces", body: "   \n  ", updatedAt: now }]);
    expect(screen.getByRole("button", { name: "Summarize with AI" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Action items" })).toHaveProperty("disabled", true);
  });

  it("shows the stored result of the selected note when the view opens, kind from the note", async () => {
    await openNotes(three.map((n) => (n.id === "n3" ? { ...n, updatedAt: now } : n)));
    expect(selectedRow()).toBe("Old");
    expect(aiOutput()?.textContent).toBe("AI action items- [ ] nothing yet");
  });
});
