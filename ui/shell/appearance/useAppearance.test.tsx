import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { getSetting, setSetting } from "../../data/settings";
import { useCleanShellTests } from "../testSupport";
import { ThemeButton } from "../titlebar/ThemeButton";
import { useAppearance } from "./useAppearance";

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
