// Renders the chat view in the shell's providers with a wallet stand-in, over the browser-storage
// data layer, with the AI call and the document reader replaced by controllable stand-ins.

import { fireEvent, screen } from "@testing-library/react";
import { loadValue } from "../../../data/workData";
import { getSetting } from "../../../data/settings";
import { renderInShell } from "../../../shell/testSupport";
import type { TokenWallet } from "../../../wallet/tokenWallet";
import { TokenWalletContext } from "../../../wallet/tokenWallet";
import { ChatView } from "../ChatView";
import type { ChatThread } from "../model/types";
import type { AskCall } from "./fakes";
import { askCalls, settle } from "./fakes";


// jsdom lays nothing out; the thread's scroller gets a window-sized box so that the virtual
// list has room to draw its rows.
for (const [property, size] of [
  ["clientHeight", 700],
  ["clientWidth", 800],
] as const) {
  Object.defineProperty(HTMLElement.prototype, property, {
    configurable: true,
    get(this: HTMLElement) {
      return this.classList.contains("chat-thread") ? size : 0;
    },
  });
}

export function wallet(spend: (tokens: number) => void = () => undefined): TokenWallet {
  const idle = () => undefined;
  return {
    balance: 1000,
    claimedToday: false,
    loading: false,
    offline: false,
    reward: null,
    claimDaily: idle,
    spend,
    refresh: idle,
    clearReward: idle,
  };
}


export async function renderChat(spend?: (tokens: number) => void) {
  const rendered = renderInShell(
    <TokenWalletContext value={wallet(spend)}>
      <ChatView />
    </TokenWalletContext>,
    "chat",
  );
  await settle();
  return rendered;
}

export function composer(): HTMLTextAreaElement {
  return screen.getByRole("textbox", { name: "Message the assistant… (Enter to send)" });
}

export async function type(text: string): Promise<void> {
  fireEvent.change(composer(), { target: { value: text } });
  await settle();
}

export async function sendByEnter(): Promise<void> {
  fireEvent.keyDown(composer(), { key: "Enter" });
  await settle();
}

export async function ask(text: string): Promise<AskCall> {
  await type(text);
  await sendByEnter();
  const call = askCalls.at(-1);
  if (call === undefined) throw new Error("no AI request was made");
  return call;
}

export function rowTitles(): string[] {
  return Array.from(document.querySelectorAll<HTMLElement>(".chat-row:not(.hide)")).map(
    (row) => row.querySelector(".chat-row__title")?.textContent ?? row.querySelector("input")?.value ?? "",
  );
}

export function activeTitle(): string {
  return document.querySelector(".chat-row.active .chat-row__title")?.textContent ?? "";
}

export function storedThreads(): Promise<ChatThread[]> {
  return loadValue<ChatThread[]>("chat.threads", []);
}

export function storedSetting(key: string): Promise<unknown> {
  return getSetting<unknown>(key, undefined);
}

export function thread(id: string, title: string, updatedAt: number, texts: readonly string[] = []): ChatThread {
  return {
    id,
    title,
    updatedAt,
    messages: texts.map((text, index) => ({ id: `m_${id}_${index}`, role: "u", time: "09:00", text, refs: [] })),
  };
}

