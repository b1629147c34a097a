import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useFollowNewest } from "./useFollowNewest";

/** A scroller whose content height the test sets; jsdom lays nothing out itself. */
function fakeScroller(height: number) {
  const element = document.createElement("div");
  const box = { height, top: 0 };
  Object.defineProperty(element, "scrollHeight", { get: () => box.height });
  Object.defineProperty(element, "clientHeight", { get: () => 400 });
  Object.defineProperty(element, "scrollTop", {
    get: () => box.top,
    set: (value: number) => {
      box.top = Math.max(0, Math.min(value, box.height - 400));
    },
  });
  return { element, box };
}

describe("following the newest message", () => {
  it("keeps to the bottom as content grows, lets go when the user scrolls up, and jumps back", () => {
    const { element, box } = fakeScroller(1000);
    const ref = { current: element };
    const { result, rerender } = renderHook(({ tick }) => useFollowNewest(ref, tick), { initialProps: { tick: 0 } });
    expect(box.top).toBe(600);

    box.height = 1300;
    rerender({ tick: 0 });
    expect(box.top).toBe(900);

    // The user scrolls up; the virtual list redraws on that scroll, before the view's own
    // scroll handler has run, without any height change.
    box.top = 200;
    rerender({ tick: 0 });
    expect(box.top).toBe(200);
    act(() => result.current.onScroll());
    expect(result.current.away).toBe(true);

    box.height = 1600;
    rerender({ tick: 0 });
    expect(box.top).toBe(200);

    act(() => result.current.jump());
    expect(box.top).toBe(1200);
    expect(result.current.away).toBe(false);
  });

  it("counts less than 60 pixels from the bottom as the bottom", () => {
    const { element, box } = fakeScroller(1000);
    const ref = { current: element };
    const { result } = renderHook(() => useFollowNewest(ref, 0));
    box.top = 541;
    act(() => result.current.onScroll());
    expect(result.current.away).toBe(false);
    box.top = 540;
    act(() => result.current.onScroll());
    expect(result.current.away).toBe(true);
  });

  it("a new scroll request follows again", () => {
    const { element, box } = fakeScroller(1000);
    const ref = { current: element };
    const { result, rerender } = renderHook(({ tick }) => useFollowNewest(ref, tick), { initialProps: { tick: 0 } });
    box.top = 0;
    act(() => result.current.onScroll());
    rerender({ tick: 1 });
    expect(box.top).toBe(600);
    expect(result.current.away).toBe(false);
  });
});
