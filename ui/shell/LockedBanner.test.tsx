import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { LockedBanner } from "./LockedBanner";
import { NavProbe, renderInShell, useCleanShellTests } from "./testSupport";

useCleanShellTests();

describe("locked banner", () => {
  it("is absent while the store is not locked", async () => {
    renderInShell(<LockedBanner />);
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows on korvane:store-locked even after an unlocked check, and Unlock leads to Settings", async () => {
    renderInShell(
      <>
        <LockedBanner />
        <NavProbe />
      </>,
    );
    await act(() => new Promise((done) => setTimeout(done, 0)));
    act(() => {
      window.dispatchEvent(new Event("korvane:store-locked"));
    });
    const banner = screen.getByRole("alert");
    expect(banner.textContent).toContain("Your data is locked on this machine");
    fireEvent.click(screen.getByRole("button", { name: "Unlock" }));
    expect(screen.getByTestId("active").textContent).toBe("settings");
  });
});
