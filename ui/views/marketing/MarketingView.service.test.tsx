// The studio over the real AI client, with a stand-in service behind fetch: what goes on the wire
// for Variant A and for two variants asked for at once.

import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { setSetting } from "../../data/settings";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { settleView } from "../../test/fakeAskAi";
import type { SentRequest } from "../../test/fakeService";
import { FakeService } from "../../test/fakeService";
import { walletStandIn } from "../../test/walletStandIn";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { MarketingView } from "./MarketingView";

useCleanShellTests();
let service: FakeService;
let spent: number[];

interface WireMessage {
  role: string;
  content: string;
}

const messagesOf = (request: SentRequest) => (request.body as { messages: WireMessage[] }).messages;

beforeEach(async () => {
  spent = [];
  service = new FakeService().install();
  // Each answer names the variant it was asked for, after a pause that lets both be under way.
  service.route("POST /inference", async (request) => {
    const question = messagesOf(request).at(-1)!.content;
    await new Promise((done) => setTimeout(done, 20));
    const variant = /\(variant ([BC])\)/.exec(question)?.[1] ?? "A";
    return { body: { message: { content: `Answer ${variant}` }, usage: { total_tokens: variant === "A" ? 100 : 50 }, model: "m" } };
  });
  await setSetting("auth.jwt", "tok");
});
afterEach(() => vi.unstubAllGlobals());

it("sends English prompts with the answer language beside them, and two variants at once", async () => {
  await setSetting("lang", "vi");
  renderInShell(
    <TokenWalletContext value={walletStandIn(spent)}>
      <MarketingView />
    </TokenWalletContext>,
    "marketing",
  );
  await settleView();
  fireEvent.change(document.querySelector("textarea[name=brief]")!, { target: { value: "Tuần lễ sinh tố xoài" } });
  fireEvent.click(screen.getByRole("button", { name: "Tạo nội dung" }));
  await waitFor(() => expect(document.querySelector(".mk-result .mk-text")?.textContent).toBe("Answer A"));

  fireEvent.click(screen.getByRole("button", { name: "Tạo phiên bản B" }));
  fireEvent.click(screen.getByRole("button", { name: "Tạo phiên bản C" }));
  await waitFor(() => expect(document.querySelectorAll(".mk-variant .mk-text")).toHaveLength(2));
  expect(within(screen.getByRole("article", { name: "Phiên bản B" })).getByText("Answer B")).toBeTruthy();
  expect(within(screen.getByRole("article", { name: "Phiên bản C" })).getByText("Answer C")).toBeTruthy();

  const sent = service.requestsTo("POST /inference");
  expect(sent).toHaveLength(3);
  expect(sent.map((request) => (request.body as { language: string }).language)).toEqual(["vi", "vi", "vi"]);
  const [a, b, c] = sent.map(messagesOf);
  expect(a!.map((message) => message.role)).toEqual(["system", "user"]);
  expect(a![1]!.content).toMatch(/^Write marketing content of type "Facebook Post"\.\nPlatform: Facebook\./);
  expect(a![1]!.content).toContain("\nTuần lễ sinh tố xoài\n");
  for (const [letter, messages] of [
    ["B", b],
    ["C", c],
  ] as const) {
    expect(messages!.map((message) => message.role)).toEqual(["system", "user", "user"]);
    expect(messages![1]!.content).toBe("Context:\nExisting version A (WRITE SOMETHING DIFFERENT, do not repeat):\nAnswer A");
    expect(messages![2]!.content).toMatch(new RegExp(`^Write AN ALTERNATIVE VERSION \\(variant ${letter}\\)`));
  }
  expect(spent).toEqual([100, 50, 50]);
});
