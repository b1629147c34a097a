import { describe, expect, it } from "vitest";
import { applyAppearance, nextTheme } from "./applyAppearance";

describe("applying the appearance", () => {
  it.each([
    ["dark", false, null],
    ["dark", true, null],
    ["light", false, "light"],
    ["system", true, "light"],
    ["system", false, null],
    ["sepia", true, null],
    [undefined, true, null],
  ])("theme %s with a light system %s sets data-theme %s", (theme, prefersLight, expected) => {
    const root = document.createElement("html");
    root.setAttribute("data-theme", "light");
    applyAppearance(root, theme, false, prefersLight);
    expect(root.getAttribute("data-theme")).toBe(expected);
  });

  it.each([
    [true, true],
    [false, false],
    ["yes", false],
  ])("reduce motion %j sets the class: %s", (reduceMotion, expected) => {
    const root = document.createElement("html");
    root.classList.add("reduce-motion");
    applyAppearance(root, "dark", reduceMotion, false);
    expect(root.classList.contains("reduce-motion")).toBe(expected);
  });
});

describe("the theme cycle", () => {
  it.each([
    ["dark", "light"],
    ["light", "system"],
    ["system", "dark"],
    ["sepia", "dark"],
    [null, "dark"],
  ])("goes from %j to %s", (current, next) => {
    expect(nextTheme(current)).toBe(next);
  });
});
