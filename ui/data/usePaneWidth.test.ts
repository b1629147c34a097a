import { act, fireEvent, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clampPaneWidth, usePaneWidth } from "./usePaneWidth";

let storedKeys: string[] = [];
const recordSetting = (event: Event): void => {
  storedKeys.push((event as CustomEvent<{ key: string }>).detail.key);
};

beforeEach(() => {
  localStorage.clear();
  storedKeys = [];
  window.addEventListener("korvane:setting", recordSetting);
});
afterEach(() => {
  window.removeEventListener("korvane:setting", recordSetting);
});

const stored = (key: string): unknown => JSON.parse(localStorage.getItem(`korvane:setting.${key}`) ?? "null");

async function renderPane(options?: { direction?: 1 | -1; resetWidth?: number }) {
  const hook = renderHook(() => usePaneWidth("crm.listW", 266, 190, 460, options));
  await waitFor(() => expect(hook.result.current.loaded).toBe(true));
  return hook;
}

describe("clampPaneWidth", () => {
  it.each([
    [100, 190],
    [9999, 460],
    [300.4, 300],
    [300.5, 301],
    [Number.NaN, 190],
    [Number.POSITIVE_INFINITY, 460],
  ])("%s becomes %s within [190, 460]", (value, clamped) => {
    expect(clampPaneWidth(value, 190, 460)).toBe(clamped);
  });
});

describe("the remembered width", () => {
  it.each([
    ["a width within the limits", 300, 300],
    ["9999", 9999, 460],
    ["a non-number", "wide", 266],
    ["nothing", undefined, 266],
  ])("stored as %s opens at %s", async (_, value, width) => {
    if (value !== undefined) localStorage.setItem("korvane:setting.crm.listW", JSON.stringify(value));
    const { result } = await renderPane();
    expect(result.current.width).toBe(width);
  });

  it("setWidth clamps and stores", async () => {
    const { result } = await renderPane();
    act(() => result.current.setWidth(1000));
    expect(result.current.width).toBe(460);
    await waitFor(() => expect(stored("crm.listW")).toBe(460));
  });

  it("a double-click restores the reset width, or the initial one", async () => {
    const { result } = await renderPane({ resetWidth: 300 });
    act(() => result.current.setWidth(400));
    act(() => result.current.onSplitterDoubleClick());
    expect(result.current.width).toBe(300);
    const plain = await renderPane();
    act(() => plain.result.current.setWidth(400));
    act(() => plain.result.current.onSplitterDoubleClick());
    expect(plain.result.current.width).toBe(266);
    await waitFor(() => expect(stored("crm.listW")).toBe(266));
  });
});

describe("dragging the splitter", () => {
  it.each([
    [1, 500, 460],
    [1, -500, 190],
    [1, 40, 306],
    [-1, 40, 226],
  ] as const)("in direction %s by %s px ends at %s, stored once at mouse-up", async (direction, dx, to) => {
    const { result } = await renderPane({ direction });
    act(() => result.current.onSplitterMouseDown({ clientX: 600, preventDefault: () => undefined }));
    expect(document.body.style.cursor).toBe("col-resize");
    expect(document.body.style.userSelect).toBe("none");
    act(() => {
      fireEvent.mouseMove(window, { clientX: 600 + dx / 2 });
      fireEvent.mouseMove(window, { clientX: 600 + dx });
    });
    expect(result.current.width).toBe(to);
    expect(storedKeys).toEqual([]);

    act(() => {
      fireEvent.mouseUp(window, { clientX: 600 + dx });
    });
    await waitFor(() => expect(stored("crm.listW")).toBe(to));
    expect(storedKeys).toEqual(["crm.listW"]);
    expect(document.body.style.cursor).toBe("");
    expect(document.body.style.userSelect).toBe("");

    act(() => {
      fireEvent.mouseMove(window, { clientX: 0 });
    });
    expect(result.current.width).toBe(to);
  });

  it("gives the page its cursor back when the pane goes away mid-drag", async () => {
    const { result, unmount } = await renderPane();
    act(() => result.current.onSplitterMouseDown({ clientX: 600, preventDefault: () => undefined }));
    unmount();
    expect(document.body.style.cursor).toBe("");
  });
});
