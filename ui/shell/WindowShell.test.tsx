// Only one dialog dims the window at a time: the first-start tour comes before the sign-in
// invitation of the automatic daily claim, and a sign-in asked for during the tour waits for it.

import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../data/settings";
import { App } from "./App";
import { useCleanShellTests } from "./testSupport";

useCleanShellTests();

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

async function pass(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

const modalNames = () =>
  Array.from(document.querySelectorAll('[role="dialog"][aria-modal="true"]')).map(
    (dialog) => dialog.getAttribute("aria-label") ?? document.getElementById(dialog.getAttribute("aria-labelledby") ?? "")?.textContent ?? "?",
  );

const SIGN_IN = "Sign in / Create account";
const TOUR = "Product tour";

/** Steps through `ms` in 50 ms slices and answers the most dialogs seen open together. */
async function mostDialogsOver(ms: number): Promise<number> {
  let most = modalNames().length;
  for (let waited = 0; waited < ms; waited += 50) {
    await pass(50);
    most = Math.max(most, modalNames().length);
  }
  return most;
}

describe("dialogs on start", () => {
  it("a signed-out first start shows the tour first and the sign-in invitation after it", async () => {
    render(<App />);
    expect(await mostDialogsOver(650)).toBe(0);
    expect(await mostDialogsOver(1_500)).toBe(1);
    expect(modalNames()).toEqual([TOUR]);
    fireEvent.click(screen.getByRole("button", { name: "Skip" }));
    await pass(0);
    expect(modalNames()).toEqual([SIGN_IN]);
  });

  it("after the tour was seen the invitation opens at once", async () => {
    await setSetting("tour.seen", true);
    render(<App />);
    await pass(100);
    expect(modalNames()).toEqual([SIGN_IN]);
    expect(await mostDialogsOver(1_500)).toBe(1);
  });

  it("a sign-in asked for while the tour runs from the help button waits until it is done", async () => {
    await setSetting("tour.seen", true);
    await setSetting("token.autoDaily", false);
    render(<App />);
    await pass(100);
    expect(modalNames()).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Take a tour" }));
    await pass(0);
    act(() => {
      window.dispatchEvent(new Event("korvane:signin"));
    });
    expect(await mostDialogsOver(500)).toBe(1);
    expect(modalNames()).toEqual([TOUR]);
    fireEvent.keyDown(window, { key: "Escape" });
    await pass(0);
    expect(modalNames()).toEqual([SIGN_IN]);
  });
});
