import { act, fireEvent, render, screen } from "@testing-library/react";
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

  it("an action toast stays 8 seconds, names its button and runs it once, closing the toast", () => {
    render(<ToastHost />);
    const run = vi.fn();
    act(() => raiseToast({ title: "Deleted", action: { label: "Undo", run } }));
    act(() => raiseToast({ title: "Plain" }));
    const button = screen.getByRole("button", { name: "Undo: Deleted" });
    expect(button.textContent).toBe("Undo");
    // A real button: reachable with Tab and pressed with Enter or Space.
    expect(button.tagName).toBe("BUTTON");
    expect(button.getAttribute("type")).toBe("button");

    act(() => vi.advanceTimersByTime(5000));
    expect(toastTexts()).toEqual(["DeletedUndo"]);
    act(() => vi.advanceTimersByTime(2999));
    expect(toastTexts()).toEqual(["DeletedUndo"]);
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
    expect(run).not.toHaveBeenCalled();

    act(() => raiseToast({ title: "Moved to Trash", action: { label: "Undo", ariaLabel: "Undo moving a.txt", run } }));
    act(() => vi.advanceTimersByTime(7999));
    fireEvent.click(screen.getByRole("button", { name: "Undo moving a.txt" }));
    expect(run).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("status")).toBeNull();
    // Its timer was cleared with it: nothing runs or closes later.
    act(() => vi.advanceTimersByTime(10000));
    expect(run).toHaveBeenCalledTimes(1);
  });

  it("closes when its signal aborts, and never shows for one already aborted", () => {
    render(<ToastHost />);
    const view = new AbortController();
    act(() => raiseToast({ title: "Deleted", action: { label: "Undo", run: () => undefined }, until: view.signal }));
    act(() => raiseToast({ title: "Other" }));
    act(() => view.abort());
    expect(toastTexts()).toEqual(["Other"]);
    act(() => raiseToast({ title: "Late", until: view.signal }));
    expect(toastTexts()).toEqual(["Other"]);
  });

  it.each([
    [{ label: "", run: () => undefined }],
    [{ label: "Undo" }],
    ["Undo"],
  ])("draws no button for the malformed action %j", (action) => {
    render(<ToastHost />);
    act(() => window.dispatchEvent(new CustomEvent("korvane:toast", { detail: { title: "x", action } })));
    expect(screen.queryByRole("button")).toBeNull();
    act(() => vi.advanceTimersByTime(5000));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("a toast with its own time and slot stays that long, and a new one of the slot takes its place with the time anew", () => {
    render(<ToastHost />);
    act(() => raiseToast({ title: "Exported 2", lifetimeMs: 3200, slot: "crm" }));
    act(() => vi.advanceTimersByTime(2000));
    act(() => raiseToast({ title: "Elsewhere" }));
    act(() => raiseToast({ title: "Exported 3", lifetimeMs: 3200, slot: "crm" }));
    expect(toastTexts()).toEqual(["Elsewhere", "Exported 3"]);
    act(() => vi.advanceTimersByTime(3199));
    expect(toastTexts()).toEqual(["Elsewhere", "Exported 3"]);
    act(() => vi.advanceTimersByTime(1));
    expect(toastTexts()).toEqual(["Elsewhere"]);
    act(() => raiseToast({ title: "Alone", lifetimeMs: 3200, slot: "crm" }));
    act(() => vi.advanceTimersByTime(3200));
    expect(screen.queryByRole("status")).toBeNull();
  });
});
