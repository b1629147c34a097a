// A value written a moment after the last change, when the user types before, while and after the
// stored value arrives, sends, or leaves.

import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { hold, release, releaseAll } from "../test/heldReads";
import { settleWrites } from "./pendingWrites";
import { setSetting } from "./settings";
import type { DraftOptions } from "./useDraft";
import { useDraft } from "./useDraft";

vi.mock("./settings", async (original) => {
  const real = await original<typeof import("./settings")>();
  const { heldRead } = await import("../test/heldReads");
  return { ...real, getSetting: <T,>(key: string, fallback: T) => heldRead(key, () => real.getSetting(key, fallback)) };
});

const KEY = "notes.draft";
const text: DraftOptions<string> = { empty: "", parse: (stored) => (typeof stored === "string" ? stored : ""), delayMs: 200 };

type Lists = Record<string, readonly string[]>;
const lists: DraftOptions<Lists> = {
  empty: {},
  parse: (stored) => (typeof stored === "object" && stored !== null && !Array.isArray(stored) ? (stored as Lists) : {}),
  merge: (stored, local) => {
    const merged: Record<string, readonly string[]> = { ...stored };
    for (const [key, list] of Object.entries(local)) merged[key] = [...(stored[key] ?? []), ...list];
    return merged;
  },
  isEmpty: (value) => Object.keys(value).length === 0,
  toStored: (value) => ({ ...value, written: ["yes"] }),
  delayMs: 200,
};

function stored(): unknown {
  const raw = localStorage.getItem(`korvane:setting.${KEY}`);
  return raw === null ? undefined : JSON.parse(raw);
}

async function pause(ms: number): Promise<void> {
  await act(() => new Promise((done) => setTimeout(done, ms)));
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  releaseAll();
});

describe("after the stored value arrived", () => {
  it("shows it, and writes a change only once the pause after the last keystroke has passed", async () => {
    await setSetting(KEY, "stored");
    const { result } = renderHook(() => useDraft(KEY, text));
    await pause(0);
    expect(result.current.value).toBe("stored");
    expect(result.current.loaded).toBe(true);
    for (const typed of ["a", "ab", "abc"]) {
      act(() => result.current.set(typed));
      await pause(120);
    }
    expect(stored()).toBe("stored");
    await pause(120);
    expect(stored()).toBe("abc");
  });

  it("repairs a stored value of the wrong shape to the empty value", async () => {
    await setSetting(KEY, { not: "text" });
    const { result } = renderHook(() => useDraft(KEY, text));
    await pause(0);
    expect(result.current.value).toBe("");
  });

  it.each([
    ["the window closes", async () => act(async () => settleWrites())],
    ["the view closes", async (unmount: () => void) => unmount()],
    ["flush is called", async (_: () => void, flush: () => void) => act(() => flush())],
  ])("writes a change still waiting for its pause when %s", async (_, close) => {
    const { result, unmount } = renderHook(() => useDraft(KEY, text));
    await pause(0);
    act(() => result.current.set("half a sentence"));
    await close(unmount, result.current.flush);
    await act(async () => settleWrites());
    expect(stored()).toBe("half a sentence");
  });

  it("clear empties and writes at once, and a pending change is not written after it", async () => {
    const { result } = renderHook(() => useDraft(KEY, text));
    await pause(0);
    act(() => result.current.set("a question"));
    act(() => result.current.clear());
    await pause(20);
    expect(stored()).toBe("");
    await pause(250);
    expect(stored()).toBe("");
    expect(result.current.value).toBe("");
  });
});

describe("while the stored value is on its way", () => {
  beforeEach(async () => {
    await setSetting(KEY, "the stored question");
    hold(KEY);
  });

  it.each<[string, (draft: { set(v: string): void; clear(): void }) => void, string, string]>([
    ["typed text is kept over it and written after the pause", (d) => ["W", "Wh", "Why"].forEach((t) => d.set(t)), "Why", "Why"],
    ["text typed and erased again lets it show", (d) => (d.set("x"), d.set("")), "the stored question", "the stored question"],
    ["a sent question does not bring it back", (d) => (d.set("Sent"), d.clear()), "", ""],
    ["text typed after sending is kept", (d) => (d.set("Sent"), d.clear(), d.set("next")), "next", "next"],
  ])("%s", async (_, act0, shown, written) => {
    const { result } = renderHook(() => useDraft(KEY, text));
    act(() => act0(result.current));
    await release(KEY);
    expect(result.current.value).toBe(shown);
    await pause(250);
    expect(stored()).toBe(written);
  });

  it.each([
    ["the window closes", async () => act(async () => settleWrites())],
    ["the view closes", async (unmount: () => void) => unmount()],
  ])("writes text typed before it arrived when %s", async (_, close) => {
    const { result, unmount } = renderHook(() => useDraft(KEY, text));
    act(() => result.current.set("typed while it loaded"));
    await close(unmount);
    await act(async () => settleWrites());
    expect(stored()).toBe("typed while it loaded");
  });
});

describe("a value merged with the stored one", () => {
  it("lays changes made before the read onto the stored value, shows and writes the merge", async () => {
    await setSetting(KEY, { a: ["old"] });
    hold(KEY);
    const { result } = renderHook(() => useDraft(KEY, lists));
    act(() => result.current.set((now) => ({ ...now, a: [...(now.a ?? []), "new"] })));
    act(() => result.current.set((now) => ({ ...now, b: ["other"] })));
    expect(result.current.value).toEqual({ a: ["new"], b: ["other"] });
    await release(KEY);
    expect(result.current.value).toEqual({ a: ["old", "new"], b: ["other"] });
    await pause(250);
    expect(stored()).toEqual({ a: ["old", "new"], b: ["other"], written: ["yes"] });
  });

  it("leaving before the read reads the stored value for the close, merges once and writes", async () => {
    await setSetting(KEY, { a: ["old"] });
    hold(KEY);
    const { result, unmount } = renderHook(() => useDraft(KEY, lists));
    act(() => result.current.set({ a: ["new"] }));
    unmount();
    expect(stored()).toEqual({ a: ["old"] });
    await release(KEY);
    await act(async () => settleWrites());
    await act(async () => settleWrites());
    expect(stored()).toEqual({ a: ["old", "new"], written: ["yes"] });
  });
});
