import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetSaveStatusForTests, saveFailed, saveSucceeded } from "../data/saveStatus";
import { setSetting } from "../data/settings";
import { closeWindow } from "../platform/window";
import { TokenProvider } from "../wallet/TokenProvider";
import { StatusBar } from "./StatusBar";
import { renderInShell, useCleanShellTests } from "./testSupport";
import { TitleBar } from "./titlebar/TitleBar";
import { UnsavedCloseDialog } from "./titlebar/UnsavedCloseDialog";

vi.mock("../platform/window", async (original) => ({
  ...(await original<typeof import("../platform/window")>()),
  closeWindow: vi.fn(async () => undefined),
}));

useCleanShellTests();
beforeEach(() => vi.mocked(closeWindow).mockClear());
afterEach(() => resetSaveStatusForTests());

const FULL_DISK = "cannot write temp file: No space left on device";
const neverSaves = () => new Promise<void>(() => undefined);

function renderWindow() {
  return renderInShell(
    <TokenProvider>
      <TitleBar />
      <StatusBar />
      <UnsavedCloseDialog />
    </TokenProvider>,
  );
}

describe("a save that fails", () => {
  it.each([
    ["en", "Not saved — retrying"],
    ["vi", "Chưa lưu — đang thử lại"],
  ])("shows in the status bar (%s) with the host's reason until a save succeeds", async (lang, label) => {
    await setSetting("lang", lang);
    renderWindow();
    await act(async () => undefined);
    expect(screen.queryByTestId("save-failure")).toBeNull();
    act(() => saveFailed("encrypted", FULL_DISK, neverSaves));
    const indicator = await screen.findByTestId("save-failure");
    expect(indicator.textContent).toBe(`${label}${FULL_DISK}`);
    expect(indicator.title).toBe(FULL_DISK);
    act(() => saveSucceeded("encrypted"));
    expect(screen.queryByTestId("save-failure")).toBeNull();
  });

  it("makes closing ask first: Keep open keeps it, Close anyway closes", async () => {
    renderWindow();
    act(() => saveFailed("plain", FULL_DISK, neverSaves));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    const dialog = await screen.findByRole("alertdialog", { name: "Some changes are not saved" });
    expect(dialog.textContent).toContain(FULL_DISK);
    expect(closeWindow).not.toHaveBeenCalled();

    fireEvent.click(within(dialog).getByRole("button", { name: "Keep the app open" }));
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(closeWindow).not.toHaveBeenCalled();

    // The window manager's close asks the same way.
    act(() => void window.dispatchEvent(new Event("korvane:close-requested", { cancelable: true })));
    const again = await screen.findByRole("alertdialog");
    fireEvent.click(within(again).getByRole("button", { name: "Close anyway" }));
    await waitFor(() => expect(closeWindow).toHaveBeenCalledTimes(1));
  });

  it("closes without asking once everything is saved", async () => {
    renderWindow();
    act(() => saveFailed("plain", FULL_DISK, neverSaves));
    act(() => saveSucceeded("plain"));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    await waitFor(() => expect(closeWindow).toHaveBeenCalledTimes(1));
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });
});
