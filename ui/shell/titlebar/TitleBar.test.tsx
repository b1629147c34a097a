import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../../data/settings";
import { closeWindow, minimizeWindow, startWindowDrag, toggleMaximizeWindow } from "../../platform/window";
import { TokenProvider } from "../../wallet/TokenProvider";
import { NavProbe, renderInShell, useCleanShellTests } from "../testSupport";
import { TitleBar } from "./TitleBar";

vi.mock("../../platform/window", async (original) => ({
  ...(await original<typeof import("../../platform/window")>()),
  closeWindow: vi.fn(async () => undefined),
  minimizeWindow: vi.fn(async () => undefined),
  toggleMaximizeWindow: vi.fn(async () => undefined),
  startWindowDrag: vi.fn(async () => undefined),
  isWindowMaximized: vi.fn(async () => false),
}));

useCleanShellTests();

const windowCalls = () => ({
  close: vi.mocked(closeWindow).mock.calls.length,
  min: vi.mocked(minimizeWindow).mock.calls.length,
  max: vi.mocked(toggleMaximizeWindow).mock.calls.length,
  drag: vi.mocked(startWindowDrag).mock.calls.length,
});

beforeEach(() => {
  vi.clearAllMocks();
});

const tourStarts: Event[] = [];
const recordTour = (event: Event) => tourStarts.push(event);
beforeEach(() => window.addEventListener("korvane:start-tour", recordTour));
afterEach(() => {
  window.removeEventListener("korvane:start-tour", recordTour);
  tourStarts.length = 0;
});

function renderTitleBar() {
  return renderInShell(
    <TokenProvider>
      <TitleBar />
      <NavProbe targets={["crm"]} />
    </TokenProvider>,
  );
}

async function settle() {
  await act(() => new Promise((done) => setTimeout(done, 0)));
}

describe("title bar", () => {
  it.each([
    ["Close", undefined, { close: 1, min: 0, max: 0, drag: 0 }],
    ["Close", false, { close: 1, min: 0, max: 0, drag: 0 }],
    ["Close", true, { close: 0, min: 1, max: 0, drag: 0 }],
    ["Minimize", undefined, { close: 0, min: 1, max: 0, drag: 0 }],
    ["Zoom", undefined, { close: 0, min: 0, max: 1, drag: 0 }],
  ])("%s with ui.trayOnClose %s acts on the window: %j", async (button, trayOnClose, expected) => {
    if (trayOnClose !== undefined) await setSetting("ui.trayOnClose", trayOnClose);
    renderTitleBar();
    fireEvent.click(screen.getByRole("button", { name: button }));
    await settle();
    expect(windowCalls()).toEqual(expected);
  });

  it.each([
    [undefined, { close: 1, min: 0, max: 0, drag: 0 }],
    [true, { close: 0, min: 1, max: 0, drag: 0 }],
  ])("takes the window manager's close request (ui.trayOnClose %s): %j", async (trayOnClose, expected) => {
    if (trayOnClose !== undefined) await setSetting("ui.trayOnClose", trayOnClose);
    renderTitleBar();
    const request = new Event("korvane:close-requested", { cancelable: true });
    expect(window.dispatchEvent(request)).toBe(false);
    await settle();
    expect(windowCalls()).toEqual(expected);
  });

  it("drags the window from the empty area once the pointer moves", () => {
    renderTitleBar();
    const name = document.querySelector(".titlebar__name");
    if (!name) throw new Error("no window name");
    fireEvent.mouseDown(name, { button: 0, clientX: 300, clientY: 20 });
    fireEvent.mouseMove(name, { buttons: 1, clientX: 301, clientY: 20 });
    expect(windowCalls().drag).toBe(0);
    fireEvent.mouseMove(name, { buttons: 1, clientX: 310, clientY: 24 });
    expect(windowCalls().drag).toBe(1);
    fireEvent.mouseMove(name, { buttons: 1, clientX: 330, clientY: 24 });
    expect(windowCalls().drag).toBe(1);
  });

  it.each([
    ["a window button", () => screen.getByRole("button", { name: "Zoom" })],
    ["the theme button", () => screen.getByRole("button", { name: "Theme: Dark" })],
    ["the token chip", () => screen.getByRole("button", { name: "Buy more tokens" })],
  ])("does not drag from %s", (_case, target) => {
    renderTitleBar();
    fireEvent.mouseDown(target(), { button: 0, clientX: 10, clientY: 10 });
    fireEvent.mouseMove(target(), { buttons: 1, clientX: 60, clientY: 30 });
    fireEvent.doubleClick(target());
    expect(windowCalls().drag).toBe(0);
    expect(vi.mocked(toggleMaximizeWindow).mock.calls.length).toBe(0);
  });

  it("toggles maximise on a double-click of the empty area", () => {
    renderTitleBar();
    const bar = document.querySelector(".titlebar");
    if (!bar) throw new Error("no title bar");
    fireEvent.doubleClick(bar);
    expect(windowCalls()).toEqual({ close: 0, min: 0, max: 1, drag: 0 });
  });

  it("names the active view and follows navigation", async () => {
    renderTitleBar();
    expect(document.querySelector(".titlebar__name")?.textContent).toBe("KVN - Korvane · Files");
    fireEvent.click(screen.getByTestId("go-crm"));
    expect(document.querySelector(".titlebar__name")?.textContent).toBe("KVN - Korvane · CRM");
  });

  it("starts the tour from the help button", () => {
    renderTitleBar();
    fireEvent.click(screen.getByRole("button", { name: "Take a tour" }));
    expect(tourStarts.length).toBe(1);
  });
});
