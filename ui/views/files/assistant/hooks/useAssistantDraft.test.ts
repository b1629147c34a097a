// The assistant's draft when the user types, sends or leaves before the stored draft has arrived.

import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { settleWrites } from "../../../../data/pendingWrites";
import { setSetting } from "../../../../data/settings";
import { hold, release, releaseAll } from "../../../../test/heldReads";
import { useAssistantDraft } from "./useAssistantDraft";

vi.mock("../../../../data/settings", async (original) => {
  const real = await original<typeof import("../../../../data/settings")>();
  const { heldRead } = await import("../../../../test/heldReads");
  return { ...real, getSetting: <T,>(key: string, fallback: T) => heldRead(key, () => real.getSetting(key, fallback)) };
});

const KEY = "files.ai.draft";

/** The draft on disk, read past the held reads. */
function stored(): unknown {
  const text = localStorage.getItem(`korvane:setting.${KEY}`);
  return text === null ? undefined : JSON.parse(text);
}

async function pause(ms: number): Promise<void> {
  await act(() => new Promise((done) => setTimeout(done, ms)));
}

beforeEach(async () => {
  localStorage.clear();
  await setSetting(KEY, "the stored question");
  hold(KEY);
});
afterEach(() => {
  cleanup();
  releaseAll();
});

describe("the assistant's draft while the stored one is on its way", () => {
  it("keeps every keystroke made before it arrives and writes the typed text after the pause", async () => {
    const { result } = renderHook(() => useAssistantDraft());
    for (const text of ["W", "Wh", "Why"]) act(() => result.current.setDraft(text));
    await release(KEY);
    expect(result.current.draft).toBe("Why");
    expect(stored()).toBe("the stored question");
    await pause(450);
    expect(stored()).toBe("Why");
  });

  it("shows the stored draft when nothing was typed, or what was typed was erased again", async () => {
    const { result } = renderHook(() => useAssistantDraft());
    act(() => result.current.setDraft("x"));
    act(() => result.current.setDraft(""));
    await release(KEY);
    expect(result.current.draft).toBe("the stored question");
    await pause(450);
    expect(stored()).toBe("the stored question");
  });

  it("does not bring back the stored draft after a question was sent before it arrived", async () => {
    const { result } = renderHook(() => useAssistantDraft());
    act(() => result.current.setDraft("Sent at once"));
    act(() => result.current.clearDraft());
    await release(KEY);
    expect(result.current.draft).toBe("");
    expect(stored()).toBe("");
  });

  it.each([
    ["the window closes", async () => act(async () => settleWrites())],
    ["the view closes", async (unmount: () => void) => unmount()],
  ])("writes text typed before it arrived when %s", async (_, close) => {
    const { result, unmount } = renderHook(() => useAssistantDraft());
    act(() => result.current.setDraft("typed while it loaded"));
    await close(unmount);
    await act(async () => settleWrites());
    expect(stored()).toBe("typed while it loaded");
  });
});
