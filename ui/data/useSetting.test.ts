// One setting as a view sees it: the stored value or the fallback, written through, following
// other writers, and a choice made before the stored value arrived.

import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { hold, release, releaseAll } from "../test/heldReads";
import { setSetting } from "./settings";
import type { SettingOptions } from "./useSetting";
import { useSetting } from "./useSetting";

vi.mock("./settings", async (original) => {
  const real = await original<typeof import("./settings")>();
  const { heldRead } = await import("../test/heldReads");
  return { ...real, getSetting: <T,>(key: string, fallback: T) => heldRead(key, () => real.getSetting(key, fallback)) };
});

type View = "list" | "grid";
const isView = (value: unknown): value is View => value === "list" || value === "grid";
const KEY = "files.view";
const storedRaw = (key = KEY) => localStorage.getItem(`korvane:setting.${key}`);
const stored = (key = KEY) => JSON.parse(storedRaw(key) ?? "null") as unknown;
const settle = () => act(() => new Promise((done) => setTimeout(done, 0)));

let announced: string[] = [];
const listen = (event: Event) => announced.push((event as CustomEvent<{ key: string }>).detail.key);

beforeEach(() => {
  localStorage.clear();
  announced = [];
  window.addEventListener("korvane:setting", listen);
});
afterEach(() => {
  window.removeEventListener("korvane:setting", listen);
  cleanup();
  releaseAll();
});

async function opened<T>(fallback: T, options?: SettingOptions<T>, key = KEY) {
  const hook = renderHook(() => useSetting<T>(key, fallback, options));
  await waitFor(() => expect(hook.result.current[2]).toBe(true));
  return hook;
}

describe("reading a setting", () => {
  it.each<[string, string | null, SettingOptions<View> | undefined, View]>([
    ["absent: the fallback", null, undefined, "list"],
    ["stored: the stored value", '"grid"', { isValid: isView }, "grid"],
    ["stored in a shape the check refuses: the fallback", '"tiles"', { isValid: isView }, "list"],
    ["stored as another type: the fallback", '{"view":"grid"}', { isValid: isView }, "list"],
    ["stored and read by a parser", '"GRID"', { parse: (value) => (value === "GRID" ? "grid" : undefined) }, "grid"],
    ["refused by the parser: the fallback", '"tiles"', { parse: (value) => (isView(value) ? value : undefined) }, "list"],
  ])("%s", async (_, raw, options, shown) => {
    if (raw !== null) localStorage.setItem(`korvane:setting.${KEY}`, raw);
    const { result } = await opened<View>("list", options);
    expect(result.current[0]).toBe(shown);
    // Reading writes nothing back.
    expect(storedRaw()).toBe(raw);
  });

  it("shows the fallback, not loaded, until the read answers", async () => {
    await setSetting(KEY, "grid");
    hold(KEY);
    const { result } = renderHook(() => useSetting<View>(KEY, "list", { isValid: isView }));
    expect([result.current[0], result.current[2]]).toEqual(["list", false]);
    await release(KEY);
    expect([result.current[0], result.current[2]]).toEqual(["grid", true]);
  });
});

describe("changing a setting", () => {
  it("shows the new value at once, writes it and announces its key", async () => {
    const { result } = await opened<View>("list", { isValid: isView });
    announced = [];
    act(() => result.current[1]("grid"));
    expect(result.current[0]).toBe("grid");
    await settle();
    expect([stored(), announced]).toEqual(["grid", [KEY]]);
  });

  it("follows another writer of the same key and ignores other keys", async () => {
    const first = await opened<View>("list", { isValid: isView });
    const second = await opened<View>("list", { isValid: isView });
    act(() => first.result.current[1]("grid"));
    await waitFor(() => expect(second.result.current[0]).toBe("grid"));
    localStorage.setItem(`korvane:setting.${KEY}`, '"list"');
    await act(() => setSetting("files.sort", 2));
    await settle();
    expect(second.result.current[0]).toBe("grid");
  });

  it("keeps the user's choice when the store keeps nothing (its own announcement is not read back)", async () => {
    const { result } = await opened<View>("list", { isValid: isView });
    const refuse = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    try {
      act(() => result.current[1]("grid"));
      await settle();
      expect([result.current[0], storedRaw(), announced]).toEqual(["grid", null, [KEY]]);
    } finally {
      refuse.mockRestore();
    }
  });

  it("takes a change function over the current value", async () => {
    localStorage.setItem("korvane:setting.files.hidden", '["/a"]');
    const { result } = await opened<readonly string[]>([], { parse: (value) => (Array.isArray(value) ? value : undefined) }, "files.hidden");
    act(() => result.current[1]((paths) => [...paths, "/b"]));
    act(() => result.current[1]((paths) => [...paths, "/c"]));
    await settle();
    expect(stored("files.hidden")).toEqual(["/a", "/b", "/c"]);
  });
});

describe("a choice made before the stored value arrives", () => {
  beforeEach(async () => {
    await setSetting(KEY, "grid");
    announced = [];
    hold(KEY);
  });

  it("stays shown, and is written once the read is done", async () => {
    const { result } = renderHook(() => useSetting<View>(KEY, "list", { isValid: isView }));
    act(() => result.current[1]("list"));
    expect(stored()).toBe("grid");
    await release(KEY);
    expect(result.current[0]).toBe("list");
    await settle();
    expect(stored()).toBe("list");
  });

  it("not made: the stored value shows when it arrives, and a later choice is written at once", async () => {
    const { result } = renderHook(() => useSetting<View>(KEY, "list", { isValid: isView }));
    expect(result.current[0]).toBe("list");
    await release(KEY);
    expect(result.current[0]).toBe("grid");
    act(() => result.current[1]("list"));
    await settle();
    expect([result.current[0], stored()]).toEqual(["list", "list"]);
  });

  it("as changes of the value: laid over the stored value, not over the fallback", async () => {
    await setSetting("files.hidden", ["/stored"]);
    hold("files.hidden");
    const { result } = renderHook(() =>
      useSetting<readonly string[]>("files.hidden", [], { parse: (value) => (Array.isArray(value) ? value : undefined) }),
    );
    act(() => result.current[1]((paths) => [...paths, "/early"]));
    expect(result.current[0]).toEqual(["/early"]);
    await release("files.hidden");
    await settle();
    expect([result.current[0], stored("files.hidden")]).toEqual([
      ["/stored", "/early"],
      ["/stored", "/early"],
    ]);
  });
});
