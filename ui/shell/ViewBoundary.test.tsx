// A view that fails while drawing takes only the view area down: the rest of the window goes on.

import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { setSetting } from "../data/settings";
import { App } from "./App";
import type { ModuleDescriptor } from "./moduleTypes";
import { useCleanShellTests } from "./testSupport";

useCleanShellTests();

let broken = true;
function Ledger() {
  if (broken) throw new TypeError("Cannot read properties of null (reading 'id')");
  return <p>ledger rows</p>;
}

const modules: readonly ModuleDescriptor[] = [
  { id: "files", label: "Files", group: "dock", icon: "folder", enabledByDefault: true, component: () => <p>files view</p> },
  { id: "ledger", label: "Ledger", group: "dock", icon: "folder", enabledByDefault: true, component: Ledger },
  { id: "settings", label: "Settings", group: "foot", icon: "gear", component: () => <p>settings view</p> },
];

async function startOn(view: string, lang: string) {
  await setSetting("lang", lang);
  await setSetting("ui.activeModule", view);
  render(<App modules={modules} />);
  await act(() => new Promise((done) => setTimeout(done, 0)));
}

describe("a view that fails while drawing", () => {
  it.each([
    ["en", "This view can't be shown", "Settings"],
    ["vi", "Không thể hiển thị mục này", "Cài đặt"],
  ])("in %s shows why in its place, and the rail still leads to Settings", async (lang, title, settings) => {
    broken = true;
    // React reports the caught error on the console; the test keeps its output clean.
    const console = vi.spyOn(globalThis.console, "error").mockImplementation(() => undefined);
    await startOn("ledger", lang);
    expect(screen.getByRole("heading", { name: title })).toBeTruthy();
    expect(document.querySelector(".titlebar")).not.toBeNull();

    fireEvent.click(within(screen.getByRole("navigation")).getByRole("button", { name: settings }));
    expect(screen.getByText("settings view")).toBeTruthy();
    console.mockRestore();
  });

  it("is tried again when the user comes back to it", async () => {
    broken = true;
    const console = vi.spyOn(globalThis.console, "error").mockImplementation(() => undefined);
    await startOn("ledger", "en");
    const rail = within(screen.getByRole("navigation"));
    fireEvent.click(rail.getByRole("button", { name: "Files" }));
    broken = false;
    fireEvent.click(rail.getByRole("button", { name: "Ledger" }));
    expect(screen.getByText("ledger rows")).toBeTruthy();
    expect(screen.queryByText("This view can't be shown")).toBeNull();
    console.mockRestore();
  });
});
