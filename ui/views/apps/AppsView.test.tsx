import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { appModules } from "../../app/modules";
import { resetEncryptedStateCache } from "../../data/encryptedState";
import { getSetting, setSetting } from "../../data/settings";
import { setHostBridgeForTests } from "../../platform/host";
import { FakeBridge } from "../../test/fakeBridge";
import { withLockedHost } from "../../test/hostFixtures";
import { NavProbe, renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { AppsView } from "./AppsView";

useCleanShellTests();

async function renderCatalog() {
  const rendered = renderInShell(
    <>
      <AppsView />
      <NavProbe />
    </>,
    "apps",
    appModules,
  );
  await act(() => new Promise((done) => setTimeout(done, 0)));
  return rendered;
}

function card(id: string): HTMLElement {
  const found = document.querySelector<HTMLElement>(`[data-app="${id}"]`);
  if (!found) throw new Error(`no card ${id}`);
  return found;
}

function visibleCards(): string[] {
  return Array.from(document.querySelectorAll<HTMLElement>("[data-app]"))
    .filter((element) => !element.hidden)
    .map((element) => element.dataset.app ?? "");
}

function tab(id: "installed" | "discover"): HTMLElement {
  const found = document.querySelector<HTMLElement>(`[data-tab="${id}"]`);
  if (!found) throw new Error(`no tab ${id}`);
  return found;
}

function enableButton(id: string): HTMLElement {
  const button = Array.from(card(id).querySelectorAll("button")).find((b) => b.textContent === "Enable");
  if (!button) throw new Error(`no Enable on ${id}`);
  return button;
}

describe("apps catalog", () => {
  it("on a fresh install has Files and AI Chat installed and six apps to discover", async () => {
    await renderCatalog();
    expect(tab("installed").textContent).toBe("Installed2");
    expect(tab("discover").textContent).toBe("Discover6");
    expect(visibleCards()).toEqual(["files", "chat"]);
    fireEvent.click(tab("discover"));
    expect(visibleCards()).toEqual(["accounting", "marketing", "email", "crm", "notes", "translation"]);
  });

  it("lays the stored map over the default", async () => {
    await setSetting("apps.enabled", { chat: false, notes: true });
    await renderCatalog();
    expect(visibleCards()).toEqual(["files", "notes"]);
  });

  it.each([
    ["invoice", "installed", []],
    ["invoice", "discover", ["accounting"]],
    ["  CHAT ", "installed", ["chat"]],
    ["Kế toán", "discover", []],
    ["ai", "discover", ["marketing", "email", "notes"]],
  ] as const)("searching %j under %s shows %j", async (search, tabId, expected) => {
    await renderCatalog();
    fireEvent.click(tab(tabId));
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: search } });
    expect(visibleCards()).toEqual(expected);
    expect(screen.queryByText(/^No matching apps/) !== null).toBe(expected.length === 0);
  });

  it("filters by category without changing the counts", async () => {
    await renderCatalog();
    fireEvent.click(tab("discover"));
    fireEvent.click(screen.getByRole("button", { name: "Creative" }));
    expect(visibleCards()).toEqual(["marketing", "translation"]);
    expect(tab("discover").textContent).toBe("Discover6");
    fireEvent.click(screen.getByRole("button", { name: "All" }));
    expect(visibleCards().length).toBe(6);
  });

  it("enables an app without opening it and writes the whole map", async () => {
    await renderCatalog();
    fireEvent.click(tab("discover"));
    fireEvent.click(enableButton("accounting"));
    expect(screen.getByTestId("active").textContent).toBe("apps");
    expect(tab("installed").textContent).toBe("Installed3");
    await waitFor(async () =>
      expect(await getSetting("apps.enabled", null)).toEqual({ files: true, chat: true, accounting: true }),
    );
  });

  it("while the data is locked shows the locked notice and says a change cannot be kept instead of making it", async () => {
    const bridge = new FakeBridge();
    withLockedHost(bridge);
    setHostBridgeForTests(bridge);
    resetEncryptedStateCache();
    const toasts: unknown[] = [];
    const onToast = (event: Event) => toasts.push((event as CustomEvent<unknown>).detail);
    window.addEventListener("korvane:toast", onToast);
    try {
      await renderCatalog();
      await act(() => new Promise((done) => setTimeout(done, 0)));
      expect(screen.getByTestId("locked-notice").textContent).toContain("unlock it before turning apps on or off");
      fireEvent.click(tab("discover"));
      fireEvent.click(enableButton("crm"));
      await act(() => new Promise((done) => setTimeout(done, 0)));
      expect(tab("installed").textContent).toBe("Installed2");
      expect(toasts).toEqual([
        { title: "Your data is locked", body: "Which apps are on is kept with your locked data: unlock it before turning apps on or off." },
      ]);
      fireEvent.click(screen.getByRole("button", { name: "Unlock" }));
      expect(screen.getByTestId("active").textContent).toBe("settings");
    } finally {
      window.removeEventListener("korvane:toast", onToast);
      setHostBridgeForTests(undefined);
      resetEncryptedStateCache();
    }
  });

  it("keeps the stored map when an app is enabled before the map has been read", async () => {
    await setSetting("apps.enabled", { chat: false, notes: true });
    renderInShell(<AppsView />, "apps", appModules);
    // No wait for the read: the click comes first.
    fireEvent.click(tab("discover"));
    fireEvent.click(enableButton("crm"));
    await waitFor(async () =>
      expect(await getSetting("apps.enabled", null)).toEqual({ files: true, chat: false, notes: true, crm: true }),
    );
    expect(visibleCards()).toEqual(["chat", "accounting", "marketing", "email", "translation"]);
  });

  it("opens an enabled app's view, and keeps a disabled app's card inert", async () => {
    await setSetting("apps.enabled", { translation: true });
    await renderCatalog();
    const disabled = card("email").querySelector<HTMLButtonElement>(".app-card__open");
    expect(disabled?.disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Translation" }));
    expect(screen.getByTestId("active").textContent).toBe("translate");
  });

  it("disables an app from its Manage menu", async () => {
    await renderCatalog();
    const manage = card("chat").querySelector<HTMLElement>(".manage__button");
    if (!manage) throw new Error("no Manage");
    expect(manage.title).toBe("Enable or disable app");
    fireEvent.click(manage);
    fireEvent.click(screen.getByRole("menuitemradio", { name: "Disable app" }));
    expect(screen.queryByRole("menu")).toBeNull();
    expect(visibleCards()).toEqual(["files"]);
    await waitFor(async () => expect(await getSetting("apps.enabled", null)).toEqual({ files: true, chat: false }));
  });

  it.each([
    ["Escape", (menu: HTMLElement) => fireEvent.keyDown(menu, { key: "Escape" })],
    ["a press outside", () => fireEvent.mouseDown(document.body)],
    ["choosing Enabled", () => fireEvent.click(screen.getByRole("menuitemradio", { name: "Enabled" }))],
  ])("closes the Manage menu on %s and keeps the app on", async (_case, close) => {
    await renderCatalog();
    const manage = card("files").querySelector<HTMLElement>(".manage__button");
    if (!manage) throw new Error("no Manage");
    fireEvent.click(manage);
    const menu = screen.getByRole("menu");
    fireEvent.mouseDown(menu);
    expect(screen.getByRole("menu")).toBeTruthy();
    close(menu);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(visibleCards()).toEqual(["files", "chat"]);
  });

  it("focuses the search field on / unless the user is typing", async () => {
    await renderCatalog();
    const search = screen.getByRole("searchbox");
    fireEvent.keyDown(document.body, { key: "/", ctrlKey: true });
    expect(document.activeElement).not.toBe(search);
    fireEvent.keyDown(document.body, { key: "/" });
    expect(document.activeElement).toBe(search);

    const other = document.createElement("textarea");
    document.body.append(other);
    other.focus();
    fireEvent.keyDown(other, { key: "/" });
    expect(document.activeElement).toBe(other);
    other.remove();
  });

  it("speaks Vietnamese", async () => {
    await setSetting("lang", "vi");
    await renderCatalog();
    await waitFor(() => expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Ứng dụng"));
    expect(tab("installed").textContent).toBe("Đã cài2");
    expect(card("files").textContent).toContain("Đã bật");
    fireEvent.click(tab("discover"));
    expect(card("translation").textContent).toContain("Dịch thuật");
    expect(enableButtonVi("translation").textContent).toBe("Bật");
    expect(screen.getAllByRole("button", { name: "Sắp có" }).every((b) => b.hasAttribute("disabled"))).toBe(true);
  });
});

function enableButtonVi(id: string): HTMLElement {
  const button = card(id).querySelector<HTMLElement>(".pill");
  if (!button) throw new Error(`no pill on ${id}`);
  return button;
}
