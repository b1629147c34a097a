// The Files hide list when paths are hidden or shown again before the stored list has arrived.

import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../../../data/settings";
import { hold, release, releaseAll } from "../../../test/heldReads";
import { useHideList } from "./useHideList";

vi.mock("../../../data/settings", async (original) => {
  const real = await original<typeof import("../../../data/settings")>();
  const { heldRead } = await import("../../../test/heldReads");
  return { ...real, getSetting: <T,>(key: string, fallback: T) => heldRead(key, () => real.getSetting(key, fallback)) };
});

const stored = () => JSON.parse(localStorage.getItem("korvane:setting.files.hidden") ?? "null") as unknown;

beforeEach(async () => {
  localStorage.clear();
  await setSetting("files.hidden", ["/w/a.txt", "/w/b.txt"]);
  hold("files.hidden");
});
afterEach(() => {
  cleanup();
  releaseAll();
});

describe("the hide list", () => {
  it("keeps the stored paths when one is hidden before they arrive, and writes them all", async () => {
    const { result } = renderHook(() => useHideList());
    act(() => result.current.hide(["/w/c.txt"]));
    expect([...result.current.hidden]).toEqual(["/w/c.txt"]);
    // Nothing is written over the stored list while it is unknown.
    expect(stored()).toEqual(["/w/a.txt", "/w/b.txt"]);
    await release("files.hidden");
    expect([...result.current.hidden].sort()).toEqual(["/w/a.txt", "/w/b.txt", "/w/c.txt"]);
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect((stored() as string[]).sort()).toEqual(["/w/a.txt", "/w/b.txt", "/w/c.txt"]);
  });

  it("applies hide and show again in the order they were made", async () => {
    const { result } = renderHook(() => useHideList());
    act(() => result.current.hide(["/w/c.txt"]));
    act(() => result.current.unhide(["/w/c.txt", "/w/a.txt"]));
    await release("files.hidden");
    expect([...result.current.hidden]).toEqual(["/w/b.txt"]);
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(stored()).toEqual(["/w/b.txt"]);
  });

  it("takes the stored list as it is when nothing changed before it arrived; later changes are written at once", async () => {
    const { result } = renderHook(() => useHideList());
    await release("files.hidden");
    expect([...result.current.hidden]).toEqual(["/w/a.txt", "/w/b.txt"]);
    act(() => result.current.unhide(["/w/a.txt"]));
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(stored()).toEqual(["/w/b.txt"]);
  });
});
