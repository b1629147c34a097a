// The Email view in the shell's providers over the browser-storage data layer, with a wallet
// stand-in and the AI client answered by the test.

import { act, fireEvent, screen, within } from "@testing-library/react";
import { useEffect } from "react";
import type { AiRequest, AiResult } from "../../../cloud/askAi";
import { getSetting } from "../../../data/settings";
import { loadValue } from "../../../data/workData";
import type { NavContextValue } from "../../../shell/nav/navContext";
import { renderInShell } from "../../../shell/testSupport";
import { useNav } from "../../../shell/useNav";
import type { TokenWallet } from "../../../wallet/tokenWallet";
import { TokenWalletContext } from "../../../wallet/tokenWallet";
import { EmailView } from "../EmailView";
import type { MailMessage } from "../model/types";

// jsdom lays nothing out: the list's scroller gets a box so the virtual list draws its rows.
Object.defineProperty(HTMLElement.prototype, "clientHeight", {
  configurable: true,
  get(this: HTMLElement) {
    return this.classList.contains("email-list__scroll") ? 2000 : 0;
  },
});

export async function settle(rounds = 4): Promise<void> {
  for (let i = 0; i < rounds; i++) await act(() => new Promise((done) => setTimeout(done, 0)));
}

export interface PendingAsk {
  request: AiRequest;
  answer(text: string, tokens?: number): Promise<void>;
  fail(message: string): Promise<void>;
}

/** Each AI request the view made, answered when the test says. */
export const asks: PendingAsk[] = [];

export function answeringAskAiStream(request: AiRequest, onPiece: (piece: string) => void, signal?: AbortSignal): Promise<AiResult> {
  return new Promise<AiResult>((resolve, reject) => {
    signal?.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError")));
    asks.push({
      request,
      answer: async (text, tokens = 321) => {
        await act(async () => {
          onPiece(text);
          resolve({ answer: text, tokensSpent: tokens, model: "m" });
          await Promise.resolve();
        });
        await settle();
      },
      fail: async (message) => {
        await act(async () => {
          reject(new Error(message));
          await Promise.resolve();
        });
        await settle();
      },
    });
  });
}

export const spent: number[] = [];

function wallet(): TokenWallet {
  const idle = () => undefined;
  return { balance: 5000, claimedToday: true, loading: false, offline: false, reward: null, claimDaily: idle, spend: (n) => spent.push(n), refresh: idle, clearReward: idle, };
}

let navigate: NavContextValue["navigate"] | null = null;

/** Holds the shell's navigate for `openFromSearch`; with `opening`, asks for that message as the view first mounts. */
function SearchOpener({ opening }: { opening?: string }) {
  const nav = useNav();
  navigate = nav.navigate;
  useEffect(() => {
    if (opening !== undefined) nav.navigate("email", { recordId: opening });
  }, [nav.navigate, opening]);
  return null;
}

/** The Email view in the shell; `opening` is a message asked for by the search palette before the mailbox was read. */
export async function renderEmail(opening?: string) {
  const rendered = renderInShell(
    <TokenWalletContext value={wallet()}>
      <SearchOpener opening={opening} />
      <EmailView />
    </TokenWalletContext>,
    "email",
  );
  await settle();
  return rendered;
}

/** Opens a message as the search palette does. */
export async function openFromSearch(recordId: string): Promise<void> {
  const go = navigate;
  if (go === null) throw new Error("the Email view is not rendered");
  await act(() => go("email", { recordId }));
  await settle();
}

export const rowIds = () => Array.from(document.querySelectorAll<HTMLElement>(".email-row")).map((row) => row.dataset.id ?? "");
export const row = (id: string) => {
  const found = document.querySelector<HTMLElement>(`.email-row[data-id="${id}"]`);
  if (found === null) throw new Error(`no row ${id}`);
  return found;
};
export const folderButton = (key: string) => document.querySelector<HTMLElement>(`[data-folder="${key}"]`) as HTMLElement;
export const folderCount = (key: string) => folderButton(key).querySelector(".email-count")?.textContent ?? "";
export const summaryLine = () => screen.getByTestId("email-list-summary").textContent;
export const toastText = () => document.querySelector(".email-toast")?.textContent ?? "";
export const readingPane = () => document.querySelector<HTMLElement>(".email-read") as HTMLElement;
export const shownSubject = () => readingPane().querySelector("h2")?.textContent ?? null;
export const listHeading = () => document.querySelector(".email-list__title")?.textContent ?? null;
export const selectedRows = () => Array.from(document.querySelectorAll<HTMLElement>('.email-row[aria-selected="true"]')).map((row) => row.dataset.id ?? "");

export async function click(element: Element): Promise<void> {
  fireEvent.click(element);
  await settle();
}

export async function press(name: string | RegExp, within_: HTMLElement = document.body): Promise<void> {
  await click(within(within_).getByRole("button", { name }));
}

export async function openFolder(key: string): Promise<void> {
  await click(folderButton(key));
}

export async function chooseMore(name: string): Promise<void> {
  await press(/^More$/, readingPane());
  const item = Array.from(document.querySelectorAll<HTMLElement>('[role^="menuitem"]')).find((entry) => entry.textContent?.trim() === name);
  if (item === undefined) throw new Error(`no menu item ${name}`);
  await click(item);
}

export const storedMessages = () => loadValue<MailMessage[]>("email.messages", []);
export const storedSetting = (key: string) => getSetting<unknown>(key, undefined);
