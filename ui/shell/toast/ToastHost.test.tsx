import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { raiseToast } from "../../data/events";
import { useCleanShellTests } from "../testSupport";
import { ToastHost } from "./ToastHost";

useCleanShellTests();

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

function toastTexts(): string[] {
  return Array.from(document.querySelectorAll(".toast")).map((toast) => toast.textContent ?? "");
}

describe("toasts", () => {
  it("each leaves 5 seconds after its own arrival", () => {
    render(<ToastHost />);
    expect(screen.queryByRole("status")).toBeNull();
    act(() => raiseToast({ title: "Saved", body: "3 contacts" }));
    act(() => vi.advanceTimersByTime(1200));
    act(() => raiseToast({ title: "Exported" }));
    expect(toastTexts()).toEqual(["Saved3 contacts", "Exported"]);
    expect(screen.getByRole("status").getAttribute("aria-live")).toBe("polite");

    act(() => vi.advanceTimersByTime(3799));
    expect(toastTexts()).toEqual(["Saved3 contacts", "Exported"]);
    act(() => vi.advanceTimersByTime(1));
    expect(toastTexts()).toEqual(["Exported"]);
    act(() => vi.advanceTimersByTime(1199));
    expect(toastTexts()).toEqual(["Exported"]);
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it.each([
    [{ title: "Only a title" }, [".toast__title"]],
    [{ body: "Only a body" }, [".toast__body"]],
    [{ title: "Both", body: "parts" }, [".toast__title", ".toast__body"]],
    [{}, []],
  ])("draws only the parts of %j that are there", (detail, parts) => {
    render(<ToastHost />);
    act(() => raiseToast(detail));
    const toast = document.querySelector(".toast");
    expect(toast).not.toBeNull();
    const drawn = [".toast__title", ".toast__body"].filter((part) => toast?.querySelector(part) !== null);
    expect(drawn).toEqual(parts);
  });

  it("numbers toasts from 1 for each mount", () => {
    render(<ToastHost />);
    act(() => raiseToast({ title: "a" }));
    act(() => raiseToast({ title: "b" }));
    const ids = Array.from(document.querySelectorAll<HTMLElement>(".toast")).map((toast) => toast.dataset.toastId);
    expect(ids).toEqual(["1", "2"]);
  });
});
