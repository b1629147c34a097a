import { describe, expect, it } from "vitest";
import { moveTarget } from "./tableSelection";

const list = { rowStep: 1, page: 5 };
const grid = { rowStep: 4, page: 40 };

describe("where a key moves in a list or a grid of 10", () => {
  it.each([
    ["ArrowDown from nothing lands on the first", "ArrowDown", -1, list, 0],
    ["ArrowUp from nothing lands on the first", "ArrowUp", -1, list, 0],
    ["PageDown from nothing lands on the first", "PageDown", -1, list, 0],
    ["End from nothing goes to the last", "End", -1, list, 9],
    ["ArrowDown moves one row", "ArrowDown", 3, list, 4],
    ["ArrowUp stops at the first", "ArrowUp", 0, list, 0],
    ["ArrowDown stops at the last", "ArrowDown", 9, list, 9],
    ["PageDown moves a page and stops at the last", "PageDown", 7, list, 9],
    ["PageUp moves a page", "PageUp", 8, list, 3],
    ["Home goes to the first", "Home", 6, list, 0],
    ["ArrowRight does nothing in a list", "ArrowRight", 3, list, null],
    ["ArrowDown in a grid moves a row of cards", "ArrowDown", 3, grid, 7],
    ["ArrowDown in the last row of a grid stops at the last card", "ArrowDown", 8, grid, 9],
    ["ArrowUp in the first row of a grid stops at the first card", "ArrowUp", 2, grid, 0],
    ["ArrowRight in a grid moves one card", "ArrowRight", 3, grid, 4],
    ["ArrowLeft in a grid stops at the first card", "ArrowLeft", 0, grid, 0],
    ["Enter is not a move", "Enter", 3, list, null],
  ] as const)("%s", (_, key, at, steps, target) => {
    expect(moveTarget(key, at, 10, steps)).toBe(target);
  });

  it("moves nowhere when there are no rows", () => {
    expect(moveTarget("End", -1, 0, list)).toBeNull();
  });
});
