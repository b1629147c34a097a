import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { getSetting, setSetting } from "../../data/settings";
import { setPageZoom } from "../../platform/window";
import { useCleanShellTests } from "../testSupport";
import { ThemeButton } from "../titlebar/ThemeButton";
import { useAppearance } from "./useAppearance";

vi.mock("../../platform/window", async (original) => ({
  ...(await original<typeof import("../../platform/window")>()),
  setPageZoom: vi.fn(async () => undefined),
}));

useCleanShellTests();

function Appearance() {
  useAppearance();
  return <ThemeButton />;
}

function preferLightSystem(light: boolean) {
  vi.stubGlobal("matchMedia", (query: string) => ({ matches: light && query.includes("light"), media: query }));
}

afterEach(() => {
  vi.unstubAllGlobals();
});

const root = document.documentElement;

describe("appearance of the window", () => {
  it("is dark until a theme is chosen and follows every change", async () => {
    preferLightSystem(true);
    render(<Appearance />);
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(root.getAttribute("data-theme")).toBeNull();
    await act(() => setSetting("theme", "light"));
    await waitFor(() => expect(root.getAttribute("data-theme")).toBe("light"));
    await act(() => setSetting("ui.reduceMotion", true));
    await waitFor(() => expect(root.classList.contains("reduce-motion")).toBe(true));
    await act(() => setSetting("theme", "dark"));
    await waitFor(() => expect(root.getAttribute("data-theme")).toBeNull());
  });

  it.each([
    [true, "light"],
    [false, null],
  ])("with theme system and a light system %s uses %s", async (light, expected) => {
    preferLightSystem(light);
    await setSetting("theme", "system");
    render(<Appearance />);
    await waitFor(() => expect(screen.getByRole("button").dataset.themeValue).toBe("system"));
    await waitFor(() => expect(root.getAttribute("data-theme")).toBe(expected));
  });

  it("cycles dark → light → system → dark from the theme button", async () => {
    preferLightSystem(false);
    render(<Appearance />);
    const button = await screen.findByRole("button", { name: "Theme: Dark" });
    for (const [name, stored] of [
      ["Theme: Light", "light"],
      ["Theme: System", "system"],
      ["Theme: Dark", "dark"],
    ]) {
      fireEvent.click(button);
      await waitFor(() => expect(button.getAttribute("aria-label")).toBe(name));
      expect(await getSetting("theme", null)).toBe(stored);
    }
  });
});

describe("text size", () => {
  it("zooms the page for Small and Large, back to 100 % for Medium, asking only on a change", async () => {
    vi.mocked(setPageZoom).mockClear();
    render(<Appearance />);
    // Sent once at start: a reloaded page finds the web view at the zoom the last page left.
    await waitFor(() => expect(vi.mocked(setPageZoom).mock.calls).toEqual([[100]]));
    for (const [size, percent] of [
      ["lg", 115],
      ["sm", 90],
      ["md", 100],
    ] as const) {
      await act(() => setSetting("ui.fontSize", size));
      await waitFor(() => expect(vi.mocked(setPageZoom).mock.calls.at(-1)).toEqual([percent]));
    }
    await act(() => setSetting("theme", "light"));
    await act(() => setSetting("ui.fontSize", "unknown"));
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(vi.mocked(setPageZoom).mock.calls).toEqual([[100], [115], [90], [100]]);
  });
});
