import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { appModules } from "../app/modules";
import { setSetting } from "../data/settings";
import { App } from "./App";
import { useCleanShellTests } from "./testSupport";

useCleanShellTests();

async function renderApp() {
  const rendered = render(<App modules={appModules} />);
  await act(() => new Promise((done) => setTimeout(done, 0)));
  return rendered;
}

const activeView = () => document.querySelector<HTMLElement>("[data-active-view]")?.dataset.activeView;
const rail = () => screen.getByRole("navigation");

describe("the window shell", () => {
  it("starts on Files with the rail's default apps", async () => {
    await renderApp();
    expect(activeView()).toBe("files");
    expect(document.querySelector(".titlebar__name")?.textContent).toBe("KVN - Korvane · Files");
    expect(document.querySelector(".statusbar__view")?.textContent).toBe("Files");
    expect(document.querySelector(".statusbar__version")?.textContent).toBe("v0.1.0 · 1022-1019");
    expect(within(rail()).queryByRole("button", { name: "Accounting" })).toBeNull();
  });

  it("puts an app enabled in the catalog on the rail at once", async () => {
    await renderApp();
    fireEvent.click(within(rail()).getByRole("button", { name: "All apps" }));
    expect(activeView()).toBe("apps");
    // The catalog's code is fetched on its first opening.
    fireEvent.click(await screen.findByRole("tab", { name: /Discover/ }));
    const accounting = document.querySelector<HTMLElement>('[data-app="accounting"]');
    if (!accounting) throw new Error("no Accounting card");
    fireEvent.click(within(accounting).getByRole("button", { name: "Enable" }));
    const onRail = await within(rail()).findByRole("button", { name: "Accounting" });
    fireEvent.click(onRail);
    expect(activeView()).toBe("accounting");
  });

  it("opens each view at its top, not where the view before it was scrolled", async () => {
    await renderApp();
    const view = () => document.querySelector<HTMLElement>("main.view");
    const files = view();
    if (!files) throw new Error("no view area");
    files.scrollTop = 400;
    fireEvent.click(within(rail()).getByRole("button", { name: "All apps" }));
    expect(activeView()).toBe("apps");
    expect(view()?.scrollTop).toBe(0);
  });

  it("switches every part to Vietnamese at once", async () => {
    await renderApp();
    await act(() => setSetting("lang", "vi"));
    await waitFor(() => expect(document.querySelector(".titlebar__name")?.textContent).toBe("KVN - Korvane · Quản lý file"));
    expect(within(rail()).getByRole("button", { name: "Ứng dụng" })).toBeTruthy();
    expect(document.querySelector(".statusbar")?.textContent).toContain("Tệp nằm trên máy của bạn");
    // The active view follows too: outside the desktop app Files shows its first-run card.
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Mở trong ứng dụng để chọn workspace");
    expect(screen.getByRole("button", { name: "Mua thêm token" })).toBeTruthy();
  });

  it("reopens the view remembered from the last run", async () => {
    const first = await renderApp();
    fireEvent.click(within(rail()).getByRole("button", { name: "Refer & earn" }));
    first.unmount();
    await renderApp();
    await waitFor(() => expect(activeView()).toBe("referral"));
  });
});
