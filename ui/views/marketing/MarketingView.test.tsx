import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { BurstError } from "../../cloud/burstError";
import { getSetting, setSetting } from "../../data/settings";
import { loadValue, saveValue } from "../../data/workData";
import { pickSavePath } from "../../platform/dialogs";
import { writeTextFile } from "../../platform/files";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { askByHand, pendingAsks, settleView } from "../../test/fakeAskAi";
import { walletStandIn } from "../../test/walletStandIn";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { MarketingView } from "./MarketingView";
import type { ContentItem } from "./model/history";
import { HISTORY_KEY } from "./model/history";
import type { ScheduleEntry } from "./model/schedule";
import { SCHEDULE_KEY } from "./model/schedule";

vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof askByHand>) => askByHand(...args)),
}));
vi.mock("../../platform/dialogs", async (original) => ({
  ...(await original<typeof import("../../platform/dialogs")>()),
  pickSavePath: vi.fn(async () => "/home/ana/post.txt"),
}));
vi.mock("../../platform/files", async (original) => ({
  ...(await original<typeof import("../../platform/files")>()),
  writeTextFile: vi.fn(async () => undefined),
}));

useCleanShellTests();
let spent: number[] = [];
beforeEach(() => {
  pendingAsks.length = 0;
  spent = [];
  vi.mocked(pickSavePath).mockClear();
  vi.mocked(writeTextFile).mockClear();
});

async function openStudio() {
  const view = renderInShell(
    <TokenWalletContext value={walletStandIn(spent)}>
      <MarketingView />
    </TokenWalletContext>,
    "marketing",
  );
  await settleView();
  return view;
}

const storedHistory = () => loadValue<ContentItem[]>(HISTORY_KEY, []);
const storedSchedule = () => loadValue<ScheduleEntry[]>(SCHEDULE_KEY, []);
const brief = () => screen.getByRole("textbox", { name: /Content \/ product description/ });
const generateButton = () => screen.getByRole("button", { name: "Generate" });
const variantCard = (letter: "B" | "C") => screen.getByRole("article", { name: `Variant ${letter}` });
const resultCard = () => screen.getByRole("article", { name: "Variant A" });
const historyTitles = () => Array.from(document.querySelectorAll(".mk-history__title")).map((title) => title.textContent);

async function typeBrief(text: string) {
  fireEvent.change(brief(), { target: { value: text } });
  await settleView();
}

/** Generates Variant A from `text` and answers it with `answer`. */
async function generated(text: string, answer: string, tokens = 120) {
  await typeBrief(text);
  fireEvent.click(generateButton());
  await settleView();
  const ask = pendingAsks.at(-1)!;
  await ask.reply(answer, tokens);
  return ask;
}

async function askVariant(letter: "B" | "C") {
  fireEvent.click(within(variantCard(letter)).getByRole("button", { name: `Generate variant ${letter}` }));
  await settleView();
  return pendingAsks.at(-1)!;
}

describe("writing Variant A", () => {
  it.each([
    ["en", "Generate"],
    ["vi", "Tạo nội dung"],
  ])("sends the English prompt with the interface in %s, without context", async (lang, generate) => {
    await setSetting("lang", lang);
    await setSetting("marketing.compose.opts", { tpl: "Video Script", platform: "Instagram", length: "Short", tone: "Playful, on-trend", lang: "Vietnamese" });
    await openStudio();
    fireEvent.change(document.querySelector("textarea[name=brief]")!, { target: { value: "  Mango smoothie week  " } });
    await settleView();
    fireEvent.click(screen.getByRole("button", { name: generate }));
    await settleView();
    expect(pendingAsks).toHaveLength(1);
    const { request } = pendingAsks[0]!;
    expect(request.context).toBeUndefined();
    expect(request.question.split("\n").slice(0, 5)).toEqual([
      'Write marketing content of type "Video Script".',
      "Platform: Instagram.",
      "Length: Short.",
      "Tone: Playful, on-trend.",
      "Language: Vietnamese.",
    ]);
    expect(request.question).toContain("\nMango smoothie week\n");
  });

  it("is disabled for a blank description, spaces included", async () => {
    await openStudio();
    await typeBrief("   \n  ");
    expect((generateButton() as HTMLButtonElement).disabled).toBe(true);
    await typeBrief(" x ");
    expect((generateButton() as HTMLButtonElement).disabled).toBe(false);
  });

  it("shows the answer with its cost, spends it and keeps it first in the history, twice over", async () => {
    await openStudio();
    await generated("Weekend cold brew\nsecond line", "First answer text", 321);
    expect(within(resultCard()).getByText("First answer text")).toBeTruthy();
    expect(resultCard().querySelector(".mk-meta")?.textContent).toBe("Processed in the cloud · Used ~321 tokens · zero-retention · 3 words");
    expect(spent).toEqual([321]);
    await generated("Weekend cold brew\nsecond line", "Second answer text", 12);
    const stored = await storedHistory();
    expect(stored.slice(0, 2).map((item) => [item.title, item.content, item.tokens, item.st])).toEqual([
      ["Weekend cold brew", "Second answer text", 12, "dft"],
      ["Weekend cold brew", "First answer text", 321, "dft"],
    ]);
    expect(stored).toHaveLength(7);
    expect(historyTitles().slice(0, 3)).toEqual(["Weekend cold brew", "Weekend cold brew", "Peach Orange Cold Brew"]);
  });

  it.each([
    ["out of tokens", new BurstError("INSUFFICIENT_BALANCE", "Out of tokens — buy tokens or claim your daily grant."), /Out of tokens/],
    ["node down", new BurstError("NODE_UNAVAILABLE", "The AI node is unavailable right now — please retry."), /unavailable/],
    ["offline", new BurstError("BROKER_UNREACHABLE", "Can't reach the AI service — check your connection, then try again."), /reach the AI service/],
  ])("shows the failure (%s) in place of the text and keeps nothing", async (_name, error, message) => {
    await openStudio();
    await typeBrief("Something");
    fireEvent.click(generateButton());
    await settleView();
    await pendingAsks[0]!.refuse(error);
    expect(within(resultCard()).getByRole("alert").textContent).toMatch(message);
    expect(await storedHistory()).toHaveLength(5);
    expect(spent).toEqual([]);
  });

  it("says a generated result is already saved and adds nothing", async () => {
    await openStudio();
    await generated("Launch", "Launch text");
    fireEvent.click(screen.getByRole("button", { name: "Save draft" }));
    expect(screen.getByRole("button", { name: "Already auto-saved" })).toBeTruthy();
    expect(await storedHistory()).toHaveLength(6);
  });
});

describe("variants B and C", () => {
  it("are offered once Variant A has text", async () => {
    await openStudio();
    await typeBrief("Launch");
    fireEvent.click(generateButton());
    await settleView();
    expect(screen.getByText(/Generate the main version \(Variant A\) first/)).toBeTruthy();
    await pendingAsks[0]!.reply("Variant A text", 10);
    expect(screen.queryByText(/Generate the main version/)).toBeNull();
    expect(within(variantCard("B")).getByText(/Nothing yet — click “Generate variant B” for AI/)).toBeTruthy();
  });

  it("run side by side with their own signals: a failed one shows its message, the other and A stay", async () => {
    await openStudio();
    await generated("Launch day", "Variant A text", 10);
    const b = await askVariant("B");
    const c = await askVariant("C");
    expect(b.request.question).toMatch(/^Write AN ALTERNATIVE VERSION \(variant B\)/);
    expect(c.request.question).toMatch(/^Write AN ALTERNATIVE VERSION \(variant C\)/);
    expect(b.request.context).toBe("Existing version A (WRITE SOMETHING DIFFERENT, do not repeat):\nVariant A text");
    expect(within(variantCard("B")).getByText("Generating variant B…")).toBeTruthy();

    await b.refuse(new BurstError("INSUFFICIENT_BALANCE", "Out of tokens — buy tokens or claim your daily grant."));
    expect(c.aborted()).toBe(false);
    await c.reply("Variant C text with buy now!", 40);

    expect(within(variantCard("B")).getByRole("alert").textContent).toMatch(/Out of tokens/);
    expect(within(variantCard("C")).getByText("Variant C text with buy now!")).toBeTruthy();
    expect(within(resultCard()).getByText("Variant A text")).toBeTruthy();
    expect(spent).toEqual([10, 40]);
    const stored = await storedHistory();
    expect(stored.slice(0, 2).map((item) => [item.title, item.content])).toEqual([
      ["Launch day · Variant C", "Variant C text with buy now!"],
      ["Launch day", "Variant A text"],
    ]);
    // The comparison lists A and C, C ahead by its call to action and exclamation.
    const rows = Array.from(document.querySelectorAll(".mk-ab__row")).map((row) => row.textContent);
    expect(rows).toEqual(["A3.8%", "C5.0%"]);
    expect(screen.getByText(/has the highest predicted engagement/).textContent).toMatch(/^Variant C has/);
    expect(within(variantCard("C")).getByRole("button", { name: "Saved" })).toHaveProperty("disabled", true);
    // The result column from top to bottom.
    const headings = Array.from(document.querySelectorAll(".mk-results h3")).map((heading) => heading.textContent);
    expect(headings).toEqual(["Other variants", "Illustration image", "A/B test & engagement prediction", "Publish & schedule"]);
  });

  it("asking one variant again stops only its own earlier request", async () => {
    await openStudio();
    await generated("Launch", "A text");
    const b1 = await askVariant("B");
    const c = await askVariant("C");
    await c.reply("C text", 5);
    fireEvent.click(within(variantCard("C")).getByRole("button", { name: "Regenerate C" }));
    await settleView();
    expect(b1.aborted()).toBe(false);
    expect(c.aborted()).toBe(false);
    expect(pendingAsks.at(-1)!.aborted()).toBe(false);
  });

  it("are stopped and cleared by a new generation, and nothing they wrote is kept", async () => {
    await openStudio();
    await generated("Launch", "A text");
    const b = await askVariant("B");
    const c = await askVariant("C");
    fireEvent.click(generateButton());
    await settleView();
    expect([b.aborted(), c.aborted()]).toEqual([true, true]);
    expect(screen.getByText(/Generate the main version \(Variant A\) first/)).toBeTruthy();
    await pendingAsks.at(-1)!.reply("New A text", 7);
    expect(within(variantCard("B")).queryByRole("alert")).toBeNull();
    expect(within(variantCard("B")).getByText(/Nothing yet/)).toBeTruthy();
    expect((await storedHistory()).map((item) => item.title).filter((title) => title.includes("Variant"))).toEqual([]);
  });

  it("are stopped with Variant A when the view goes away, and nothing half-written is stored", async () => {
    const view = await openStudio();
    await generated("Launch", "A text");
    const b = await askVariant("B");
    const c = await askVariant("C");
    fireEvent.click(screen.getByRole("button", { name: "Regenerate" }));
    await settleView();
    const a = pendingAsks.at(-1)!;
    view.unmount();
    await settleView();
    expect([a.aborted(), b.aborted(), c.aborted()]).toEqual([true, true, true]);
    // Answers that come after all the same are dropped.
    for (const ask of [a, b, c]) await ask.reply("late", 9);
    expect((await storedHistory()).map((item) => item.content)).not.toContain("late");
    expect(spent).toEqual([120]);
    expect(await storedHistory()).toHaveLength(6);
  });
});

describe("the history", () => {
  it("opens an item as the result and deleting it clears the result", async () => {
    await openStudio();
    fireEvent.click(screen.getByText("Coffee Trends 2026"));
    await settleView();
    expect(within(resultCard()).getByText("Coffee trends 2026 — sample content in history.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete content: Coffee Trends 2026" }));
    await settleView();
    expect(screen.queryByRole("article", { name: "Variant A" })).toBeNull();
    expect(screen.getByText("No content yet")).toBeTruthy();
    expect((await storedHistory()).map((item) => item.id)).toEqual(["mk_seed_1", "mk_seed_2", "mk_seed_4", "mk_seed_5"]);
  });

  it("regenerates an opened sample from its own text and options, keeping its title", async () => {
    await openStudio();
    fireEvent.click(screen.getByText("Morning Combo 39k"));
    await settleView();
    fireEvent.click(screen.getByRole("button", { name: "Regenerate" }));
    await settleView();
    const { request } = pendingAsks[0]!;
    expect(request.question.split("\n").slice(0, 5)).toEqual([
      'Write marketing content of type "Product Caption".',
      "Platform: Caption.",
      "Length: Short.",
      "Tone: Energetic, youthful.",
      "Language: English.",
    ]);
    expect(request.question).toContain("Morning combo 39k — sample content in history.");
    await pendingAsks[0]!.reply("Fresh caption", 3);
    expect((await storedHistory())[0]).toMatchObject({ title: "Morning Combo 39k", content: "Fresh caption", channel: "Caption" });
  });
});

describe("planning and export", () => {
  it("schedules with no channel on, lists it in order and keeps it", async () => {
    await setSetting("marketing.channels", { facebook: false, linkedin: false, instagram: false });
    await saveValue(SCHEDULE_KEY, [{ id: "mksch_old", content: "old", title: "Later post", channels: ["Facebook"], date: "2999-01-01", time: "08:00", createdAt: 1, st: "sch" }]);
    await openStudio();
    await generated("Launch", "A text");
    fireEvent.change(screen.getByRole("textbox", { name: "Publish date" }), { target: { value: "30/08/2026" } });
    fireEvent.change(screen.getByLabelText("Publish time"), { target: { value: "07:15" } });
    fireEvent.click(screen.getByRole("button", { name: "Schedule post" }));
    await settleView();
    expect(screen.getByRole("button", { name: "Scheduled" })).toBeTruthy();
    const entries = Array.from(document.querySelectorAll(".mk-agenda__entry")).map((entry) => entry.textContent);
    expect(entries).toEqual(["30AugLaunchNo channel · 07:15Scheduled", "1JanLater postFacebook · 08:00Scheduled"]);
    const stored = await storedSchedule();
    expect(stored[0]).toMatchObject({ content: "A text", title: "Launch", channels: [], date: "2026-08-30", time: "07:15", st: "sch" });
  });

  it("flips a channel by click and by key, and stores it", async () => {
    await openStudio();
    await generated("Launch", "A text");
    const instagram = screen.getByRole("switch", { name: /Instagram/ });
    fireEvent.click(instagram);
    fireEvent.keyDown(screen.getByRole("switch", { name: /Facebook/ }), { key: "Enter" });
    await settleView();
    expect(await getSetting("marketing.channels", null)).toEqual({ facebook: false, linkedin: true, instagram: true });
  });

  it("exports the text under the title's name", async () => {
    await openStudio();
    await generated("Cà phê sữa đá", "Iced coffee text");
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    await settleView();
    expect(pickSavePath).toHaveBeenCalledWith("post-c-ph-s-a.txt");
    expect(writeTextFile).toHaveBeenCalledWith("/home/ana/post.txt", "Iced coffee text", {});
  });

  it("keeps the description, cut to 4,000 characters, and the options", async () => {
    await openStudio();
    await typeBrief("z".repeat(4100));
    fireEvent.click(screen.getByRole("radio", { name: "Long" }));
    await act(() => new Promise((done) => setTimeout(done, 450)));
    await settleView();
    expect(await getSetting<string>("marketing.compose.brief", "")).toBe("z".repeat(4000));
    expect(await getSetting("marketing.compose.opts", null)).toMatchObject({ length: "Long" });
  });
});
