import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { BurstError } from "../../cloud/burstError";
import { getSetting, setSetting } from "../../data/settings";
import { loadValue, saveValue } from "../../data/workData";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { askByHand, pendingAsks, settleView } from "../../test/fakeAskAi";
import { walletStandIn } from "../../test/walletStandIn";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { TranslateView } from "./TranslateView";
import type { Translation } from "./model/translate";
import { HISTORY_KEY } from "./model/translate";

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

async function openTranslate() {
  renderInShell(
    <TokenWalletContext value={walletStandIn(spent)}>
      <TranslateView />
    </TokenWalletContext>,
    "translate",
  );
  await settleView();
}

const source = () => screen.getByRole("textbox", { name: "Source text" }) as HTMLTextAreaElement;
const fromMenu = () => screen.getByRole("combobox", { name: "From" }) as HTMLSelectElement;
const toMenu = () => screen.getByRole("combobox", { name: "To" }) as HTMLSelectElement;
const translateButton = () => screen.getByRole("button", { name: "Translate" });
const output = () => document.querySelector(".translate-output")?.textContent ?? null;
const storedHistory = () => loadValue<Translation[]>(HISTORY_KEY, []);
const historyRows = () => Array.from(document.querySelectorAll<HTMLElement>(".translate-hist"));

async function type(text: string) {
  fireEvent.change(source(), { target: { value: text } });
  await settleView();
}

async function translate(text: string, answer: string, tokens = 120) {
  await type(text);
  fireEvent.click(translateButton());
  await settleView();
  await pendingAsks.at(-1)?.reply(answer, tokens);
}

describe("translating", () => {
  it("sends the text with the languages chosen, shows the result line and stores the entry", async () => {
    await openTranslate();
    fireEvent.change(fromMenu(), { target: { value: "French" } });
    fireEvent.change(toMenu(), { target: { value: "Vietnamese" } });
    await type("  Bonjour tout le monde  ");
    fireEvent.click(translateButton());
    await settleView();
    expect(pendingAsks[0]?.request).toMatchObject({
      question: "Translate the text below from French into Vietnamese. Return only the translation, no notes.",
      context: "Bonjour tout le monde",
      noLangRule: true,
    });
    await pendingAsks[0]?.reply("Xin chào mọi người", 12345);
    expect(output()).toBe("Xin chào mọi người");
    expect(document.querySelector(".translate-meta")?.textContent).toBe("French → Vietnamese · Used ~12k tokens · 4 words · zero-retention");
    expect(spent).toEqual([12345]);
    const [entry] = await storedHistory();
    expect(entry).toMatchObject({ source: "French", target: "Vietnamese", input: "Bonjour tout le monde", output: "Xin chào mọi người", tokens: 12345 });
    expect(entry?.id).toMatch(/^tr_/);
    expect(historyRows()[0]?.dataset.state).toBe("on");
    expect(await getSetting("translate.sourceLang", "")).toBe("French");
    expect(await getSetting("translate.targetLang", "")).toBe("Vietnamese");
  });

  it("keeps a blank text from being sent, while the counter still counts the blanks", async () => {
    await openTranslate();
    await type("   ");
    expect(translateButton()).toHaveProperty("disabled", true);
    expect(document.querySelector(".translate-count")?.textContent).toBe("3 chars · Est. ~91 tokens");
  });

  it("sends a 5,000-character text whole, keeps 2,000 in the history and 4,000 as the draft", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      await openTranslate();
      const long = "abcde ".repeat(833) + "xy";
      await type(long);
      await act(async () => void vi.advanceTimersByTime(450));
      await settleView();
      expect(await getSetting("translate.draft", "")).toBe(long.slice(0, 4000));
      fireEvent.click(translateButton());
      await settleView();
      expect(pendingAsks[0]?.request.context).toBe(long.trim());
      await pendingAsks[0]?.reply("done", 1);
      expect((await storedHistory())[0]?.input).toBe(long.trim().slice(0, 2000));
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    [new BurstError("AUTH_REQUIRED", "Sign in to use AI."), "Sign in"],
    [new Error("Broker error 500 — oops"), "Broker error 500 — oops"],
  ])("shows a failure (%s) and adds nothing to the history", async (failure, shown) => {
    await openTranslate();
    await type("Hello");
    fireEvent.click(translateButton());
    await settleView();
    await pendingAsks[0]?.refuse(failure);
    expect(screen.getByRole("alert").textContent).toContain(shown);
    expect(await storedHistory()).toEqual([]);
    expect(translateButton()).toHaveProperty("disabled", false);
  });
});

describe("swap", () => {
  it("is disabled while the source is left to the model; after a translation it puts the output into the source", async () => {
    await openTranslate();
    const swap = screen.getByRole("button", { name: "Swap source and target languages" });
    expect(swap).toHaveProperty("disabled", true);
    expect(swap.title).toBe("Pick a source language to swap");
    fireEvent.change(fromMenu(), { target: { value: "German" } });
    await translate("Guten Morgen", "Good morning");
    expect(swap).toHaveProperty("disabled", false);
    fireEvent.click(swap);
    await settleView();
    expect(fromMenu().value).toBe("English");
    expect(toMenu().value).toBe("German");
    expect(source().value).toBe("Good morning");
  });
});

describe("history", () => {
  const saved: Translation[] = [
    { id: "tr_b", source: "Auto-detect", target: "Japanese", input: "Thank you", output: "ありがとう", tokens: 95, createdAt: Date.now() },
    { id: "tr_a", source: "Korean", target: "English", input: "안녕하세요", output: "Hello", tokens: 93, createdAt: Date.now() - 86_400_000 },
  ];

  it("reopens an entry: its text, its languages and its output, marked as shown", async () => {
    await saveValue(HISTORY_KEY, saved);
    await openTranslate();
    expect(historyRows().map((row) => row.querySelector(".translate-hist__langs")?.textContent)).toEqual(["Any → Japanese", "Korean → English"]);
    expect(historyRows()[1]?.querySelector(".translate-hist__when")?.textContent).toMatch(/^Yesterday · \d\d:\d\d$/);
    fireEvent.click(screen.getByText("안녕하세요"));
    await settleView();
    expect(source().value).toBe("안녕하세요");
    expect(fromMenu().value).toBe("Korean");
    expect(toMenu().value).toBe("English");
    expect(output()).toBe("Hello");
    expect(historyRows()[1]?.dataset.state).toBe("on");
    expect(pendingAsks).toEqual([]);
  });

  it("deletes without asking; deleting the entry shown clears the output pane", async () => {
    await saveValue(HISTORY_KEY, saved);
    await openTranslate();
    fireEvent.click(screen.getByText("Thank you"));
    await settleView();
    fireEvent.click(within(historyRows()[1] as HTMLElement).getByRole("button", { name: "Delete translation" }));
    await settleView();
    expect(output()).toBe("ありがとう");
    expect((await storedHistory()).map((t) => t.id)).toEqual(["tr_b"]);
    fireEvent.click(within(historyRows()[0] as HTMLElement).getByRole("button", { name: "Delete translation" }));
    await settleView();
    expect(output()).toBeNull();
    expect(screen.getByText("Nothing translated yet")).toBeTruthy();
    expect(await storedHistory()).toEqual([]);
    expect(screen.getByText("No translations yet. Your saved translations will appear here.")).toBeTruthy();
  });

  it.each([
    ["From", "French", { source: "French", target: "English" }],
    ["To", "Thai", { source: "Auto-detect", target: "Thai" }],
  ] as const)("stores both languages when %s changes", async (menu, language, stored) => {
    await openTranslate();
    fireEvent.change(menu === "From" ? fromMenu() : toMenu(), { target: { value: language } });
    await settleView();
    expect({ source: await getSetting("translate.sourceLang", null), target: await getSetting("translate.targetLang", null) }).toEqual(stored);
  });

  it("opens with the stored draft and languages", async () => {
    await setSetting("translate.draft", "Chào buổi sáng");
    await setSetting("translate.sourceLang", "Vietnamese");
    await setSetting("translate.targetLang", "Thai");
    await openTranslate();
    expect(source().value).toBe("Chào buổi sáng");
    expect(fromMenu().value).toBe("Vietnamese");
    expect(toMenu().value).toBe("Thai");
  });
});

describe("copy", () => {
  it.each([
    ["copies", "Copied", 1600, true, false],
    ["cannot copy", "Couldn't copy", 4000, false, true],
  ])("when the clipboard %s, the button reads %j for %i ms", async (_case, label, ms, works, hint) => {
    const writeText = vi.fn(async () => {
      if (!works) throw new Error("denied");
    });
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      await openTranslate();
      await translate("Hola", "Hello");
      fireEvent.click(screen.getByRole("button", { name: "Copy" }));
      await settleView();
      expect(writeText).toHaveBeenCalledWith("Hello");
      expect(screen.getByRole("button", { name: label })).toBeTruthy();
      expect(screen.queryByText("Clipboard unavailable — select the text and copy it manually.") !== null).toBe(hint);
      await act(async () => void vi.advanceTimersByTime(ms - 200));
      expect(screen.getByRole("button", { name: label })).toBeTruthy();
      await act(async () => void vi.advanceTimersByTime(400));
      expect(screen.getByRole("button", { name: "Copy" })).toBeTruthy();
    } finally {
      vi.useRealTimers();
      vi.unstubAllGlobals();
    }
  });
});
