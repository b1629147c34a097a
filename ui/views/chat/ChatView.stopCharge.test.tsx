// A stop that reached the service too late: the service charged, and the stopped answer says so.

import { fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { useCleanShellTests } from "../../shell/testSupport";
import { fakeAskAiStream, resetFakes, settle, workspace } from "./test/fakes";
import { ask, renderChat, storedThreads } from "./test/renderChat";

vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof fakeAskAiStream>) => fakeAskAiStream(...args)),
}));
vi.mock("../../platform/files", async (original) => ({
  ...(await original<typeof import("../../platform/files")>()),
  homeDir: vi.fn(async () => "/home/ana"),
  listDir: vi.fn(async () => [...workspace]),
}));
vi.mock("../../shell/notify", () => ({ notify: vi.fn(async () => undefined) }));

useCleanShellTests();
beforeEach(() => {
  resetFakes();
  vi.clearAllMocks();
});
afterEach(() => vi.restoreAllMocks());

const stoppedAnswer = () => {
  const answers = document.querySelectorAll<HTMLElement>(".chat-msg--assistant");
  const last = answers[answers.length - 1];
  if (!last?.querySelector(".chat-msg__stopped")) throw new Error("no stopped answer shown");
  return last;
};

it("a stopped answer the service charged for anyway shows what it cost, and the wallet spends it", async () => {
  const spend = vi.fn();
  await renderChat(spend);
  const call = await ask("long job");
  fireEvent.click(screen.getByRole("button", { name: "Stop generating" }));
  await settle();
  expect(stoppedAnswer().querySelector(".chat-msg__cost")).toBeNull();

  await call.chargeAfterStop({ answer: "Too late", tokensSpent: 1321, balance: 8679 });
  expect(stoppedAnswer().querySelector(".chat-msg__stopped")?.textContent).toBe("Generation stopped.");
  expect(stoppedAnswer().querySelector(".chat-msg__cost")?.textContent).toContain("Used ~1,321 tokens · cloud · zero-retention");
  expect(spend).toHaveBeenCalledExactlyOnceWith(1321);
  const [stored] = await storedThreads();
  expect(stored?.messages.at(-1)).toMatchObject({ role: "a", stopped: true, text: "Generation stopped.", cost: "Used ~1,321 tokens · cloud · zero-retention" });
});

it("a stop the service honoured costs nothing and shows no cost line", async () => {
  const spend = vi.fn();
  await renderChat(spend);
  const call = await ask("long job");
  fireEvent.click(screen.getByRole("button", { name: "Stop generating" }));
  await settle();
  await call.chargeAfterStop({ tokensSpent: 0 });
  expect(stoppedAnswer().querySelector(".chat-msg__cost")).toBeNull();
  expect(spend).not.toHaveBeenCalled();
});
