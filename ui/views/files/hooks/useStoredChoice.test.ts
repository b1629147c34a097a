// A choice of the Files view made before its stored value has been read.

import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../../../data/settings";
import { hold, release, releaseAll } from "../../../test/heldReads";
import { useStoredChoice } from "./useStoredChoice";

vi.mock("../../../data/settings", async (original) => {
  const real = await original<typeof import("../../../data/settings")>();
  const { heldRead } = await import("../../../test/heldReads");
  return { ...real, getSetting: <T,>(key: string, fallback: T) => heldRead(key, () => real.getSetting(key, fallback)) };
});

type View = "list" | "grid";
const isView = (value: unknown): value is View => value === "list" || value === "grid";
const stored = () => JSON.parse(localStorage.getItem("korvane:setting.files.view") ?? "null") as unknown;

beforeEach(async () => {
  localStorage.clear();
  await setSetting("files.view", "grid");
  hold("files.view");
});
afterEach(() => {
  cleanup();
  releaseAll();
});

describe("a stored choice", () => {
  it("made before the stored value arrives stays shown and is written once the read is done", async () => {
    const { result } = renderHook(() => useStoredChoice<View>("files.view", "list", isView));
    act(() => result.current[1]("list"));
    expect(stored()).toBe("grid");
    await release("files.view");
    expect(result.current[0]).toBe("list");
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(stored()).toBe("list");
  });

  it("not touched takes the stored value when it arrives, and a later choice is written at once", async () => {
    const { result } = renderHook(() => useStoredChoice<View>("files.view", "list", isView));
    expect(result.current[0]).toBe("list");
    await release("files.view");
    expect(result.current[0]).toBe("grid");
    act(() => result.current[1]("list"));
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect([result.current[0], stored()]).toEqual(["list", "list"]);
  });
});
