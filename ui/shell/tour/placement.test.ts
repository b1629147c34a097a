import { describe, expect, it } from "vitest";
import type { PopoverPosition, Rect } from "./placement";
import { placePopover, popoverWidth, spotlightOf } from "./placement";
import type { Place } from "./tourSteps";

const windowSize = { width: 1280, height: 800 };
const rect = (top: number, left: number, width: number, height: number): Rect => ({ top, left, width, height });

describe("spotlight", () => {
  it.each<[string, Rect | null, Rect | null]>([
    ["a missing target has none", null, null],
    ["a zero-size (hidden) target has none", rect(0, 0, 0, 0), null],
    ["the rail grows by 6 px on every side", rect(44, 0, 54, 731), rect(38, -6, 66, 743)],
    ["a thin target still counts", rect(10, 20, 0, 30), rect(4, 14, 12, 42)],
  ])("%s", (_case, target, expected) => {
    expect(spotlightOf(target)).toEqual(expected);
  });
});

describe("popover placement", () => {
  const center = (width = 300): PopoverPosition => ({ kind: "center", width });
  const at = (position: Omit<Extract<PopoverPosition, { kind: "anchored" }>, "kind" | "width">, width = 300) => ({
    kind: "anchored" as const,
    width,
    ...position,
  });

  it.each<[string, Rect | null, Place | undefined, PopoverPosition]>([
    ["no spotlight centres whatever the place", null, "right", center()],
    ["place center centres beside a spotlight", rect(38, -6, 66, 743), "center", center()],
    ["no place and no spotlight centres", null, undefined, center()],
    ["no place with a spotlight counts as bottom", rect(100, 40, 80, 30), undefined, at({ top: 144, left: 40 })],
    ["right of the rail", rect(38, -6, 66, 743), "right", at({ top: 38, left: 74 })],
    ["right keeps 12 px from the top", rect(4, 10, 40, 40), "right", at({ top: 12, left: 64 })],
    ["right stays inside the right edge", rect(200, 1100, 100, 40), "right", at({ top: 200, left: 968 })],
    ["left: right edge 14 px left of the spotlight", rect(100, 800, 50, 30), "left", at({ top: 100, right: 494 })],
    ["left keeps 12 px from the top", rect(-3, 800, 50, 30), "left", at({ top: 12, right: 494 })],
    ["left stays inside the left edge", rect(100, 200, 50, 30), "left", at({ top: 100, right: 968 })],
    ["top: bottom edge 14 px above the spotlight", rect(500, 300, 50, 30), "top", at({ bottom: 314, left: 300 })],
    ["top keeps 12 px from the left", rect(500, 5, 50, 30), "top", at({ bottom: 314, left: 12 })],
    ["bottom: 14 px under the spotlight", rect(300, 400, 50, 30), "bottom", at({ top: 344, left: 400 })],
    ["bottom keeps 12 px from the left", rect(300, -6, 50, 30), "bottom", at({ top: 344, left: 12 })],
    ["bottom under the token chip stays inside the right edge", rect(2, 1010, 130, 40), "bottom", at({ top: 56, left: 968 })],
    ["an unknown place counts as bottom", rect(300, 400, 50, 30), "middle" as Place, at({ top: 344, left: 400 })],
  ])("%s", (_case, spot, place, expected) => {
    expect(placePopover(spot, place, windowSize)).toEqual(expected);
  });

  it.each<[string, Rect, Place, number, PopoverPosition]>([
    ["right of the avatar is anchored 12 px above the bottom edge", rect(719, 1, 52, 52), "right", 180, at({ bottom: 12, left: 67 })],
    ["right fits as it is when there is room", rect(400, 1, 52, 52), "right", 180, at({ top: 400, left: 67 })],
    ["left is anchored 12 px above the bottom edge", rect(700, 800, 50, 30), "left", 180, at({ bottom: 12, right: 494 })],
    ["bottom is anchored 12 px above the bottom edge", rect(700, 400, 50, 30), "bottom", 180, at({ bottom: 12, left: 400 })],
    ["top keeps its top edge inside", rect(100, 400, 50, 30), "top", 180, at({ bottom: 608, left: 400 })],
    ["a card taller than the window keeps 12 px from the top", rect(400, 1, 52, 52), "right", 900, at({ top: 12, left: 67 })],
  ])("%s (a %s card %i px tall)", (_case, spot, place, height, expected) => {
    expect(placePopover(spot, place, windowSize, height)).toEqual(expected);
  });

  it.each([
    [1280, 300],
    [324, 300],
    [323, 299],
    [200, 176],
    [10, 0],
  ])("a %d px window gives a %d px popover", (width, expected) => {
    expect(popoverWidth({ width, height: 600 })).toBe(expected);
  });

  it("a narrow window keeps the popover 12 px from the left", () => {
    expect(placePopover(rect(50, 120, 40, 20), "bottom", { width: 200, height: 600 })).toEqual(
      at({ top: 84, left: 12 }, 176),
    );
  });
});
