// AI Chat over a locked store: every change is refused with the locked toast, and what the user
// has typed stays where it is.

import { fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { useCleanShellTests } from "../../shell/testSupport";
import { askCalls, fakeAskAiStream, resetFakes, settle } from "./test/fakes";
import { composer, renderChat, rowTitles, sendByEnter, type } from "./test/renderChat";
import { useLockedStoreTests } from "../../test/lockedStore";

vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof fakeAskAiStream>) => fakeAskAiStream(...args)),
}));

useCleanShellTests();
const { toasts } = useLockedStoreTests();
beforeEach(() => {
  resetFakes();
});

describe("a locked store", () => {
  it.each([
    ["New chat", () => fireEvent.click(screen.getByRole("button", { name: "Start a new conversation" }))],
    ["sending", sendByEnter],
  ])("%s changes nothing on screen and keeps the typed text", async (_action, act) => {
    await renderChat();
    await type("Quarterly figures, please");
    await act();
    await settle();

    expect(toasts).toContain("Data is locked");
    expect(composer().value).toBe("Quarterly figures, please");
    expect(rowTitles()).toEqual([]);
    expect(askCalls).toEqual([]);
  });
});
