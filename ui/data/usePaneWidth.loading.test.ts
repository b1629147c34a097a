// A pane width set by the user before the remembered one has been read.

import { act, cleanup, fireEvent, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { hold, release, releaseAll } from "../test/heldReads";
import { setSetting } from "./settings";
import { usePaneWidth } from "./usePaneWidth";

vi.mock("./settings", async (original) => {
  const real = await original<typeof import("./settings")>();
  const { heldRead } = await import("../test/heldReads");
  return { ...real, getSetting: <T,>(key: string, fallback: T) => heldRead(key, () => real.getSetting(key, fallback)) };
});

const stored = () => JSON.parse(localStorage.getItem("korvane:setting.crm.listW") ?? "null") as unknown;

beforeEach(async () => {
  localStorage.clear();
  await setSetting("crm.listW", 400);
  hold("crm.listW");
});
afterEach(() => {
  cleanup();
  releaseAll();
});

describe("a pane width set while the remembered one loads", () => {
  it.each([
    [
      "dragged",
      (pane: ReturnType<typeof usePaneWidth>) => {
        pane.onSplitterMouseDown({ clientX: 500, preventDefault: () => undefined });
        fireEvent.mouseMove(window, { clientX: 450 });
        fireEvent.mouseUp(window);
      },
      216,
    ],
    ["reset by a double-click", (pane: ReturnType<typeof usePaneWidth>) => pane.onSplitterDoubleClick(), 266],
  ])("%s stays and is the one stored", async (_, change, expected) => {
    const { result } = renderHook(() => usePaneWidth("crm.listW", 266, 190, 460));
    act(() => change(result.current));
    await release("crm.listW");
    expect(result.current.width).toBe(expected);
    expect(result.current.loaded).toBe(true);
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(stored()).toBe(expected);
  });

  it("untouched, takes the remembered width when it arrives", async () => {
    const { result } = renderHook(() => usePaneWidth("crm.listW", 266, 190, 460));
    expect(result.current.width).toBe(266);
    await release("crm.listW");
    expect(result.current.width).toBe(400);
  });
});
