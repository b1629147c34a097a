import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { html, htmlDocument } from "./html";
import type { PrintOutcome } from "./print";
import { PRINT_FRAME_SANDBOX, PRINT_TIMINGS, printHtml } from "./print";

const page = htmlDocument({ title: "Transactions report", lang: "en", body: html`<h1>${"Report"}</h1>` });

function onlyFrame(): HTMLIFrameElement {
  const frames = document.querySelectorAll("iframe");
  expect(frames).toHaveLength(1);
  return frames[0]!;
}

/** Starts printing and gives the frame with a spy on its print(), before the frame has loaded. */
function startPrinting(printImpl: () => void = () => {}) {
  let outcome: PrintOutcome | undefined;
  const done = printHtml(page).then((value) => {
    outcome = value;
    return value;
  });
  const frame = onlyFrame();
  const print = vi.spyOn(frame.contentWindow!, "print").mockImplementation(printImpl);
  return { frame, print, done, outcome: () => outcome };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  document.body.replaceChildren();
});

describe("printHtml", () => {
  it("puts the page into an invisible sandboxed frame that may not run scripts", () => {
    const { frame } = startPrinting();
    const sandbox = frame.getAttribute("sandbox")!.split(/\s+/);
    expect(sandbox).toEqual(PRINT_FRAME_SANDBOX.split(" "));
    expect(sandbox).toContain("allow-modals");
    for (const flag of ["allow-scripts", "allow-top-navigation", "allow-popups", "allow-forms"]) {
      expect(sandbox).not.toContain(flag);
    }
    expect(frame.srcdoc).toBe(page);
    expect(frame.getAttribute("src")).toBeNull();
    expect(frame.getAttribute("aria-hidden")).toBe("true");
    expect(frame.tabIndex).toBe(-1);
    expect(frame.style.position).toBe("fixed");
    expect(frame.style.width).toBe("0px");
    expect(frame.style.height).toBe("0px");
    expect(frame.style.border).toMatch(/^0/);
  });

  it("prints 180 ms after the page loaded and removes the frame 2 s after the call returned", async () => {
    const { frame, print, done } = startPrinting();
    frame.dispatchEvent(new Event("load"));
    await vi.advanceTimersByTimeAsync(PRINT_TIMINGS.beforePrintMs - 1);
    expect(print).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(print).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(PRINT_TIMINGS.afterCallMs - 1);
    expect(frame.isConnected).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(frame.isConnected).toBe(false);
    await expect(done).resolves.toBe("printed");
  });

  it("removes the frame 600 ms after printing finished when that comes first", async () => {
    const { frame, done } = startPrinting(function (this: Window) {
      this.dispatchEvent(new Event("afterprint"));
    });
    frame.dispatchEvent(new Event("load"));
    await vi.advanceTimersByTimeAsync(PRINT_TIMINGS.beforePrintMs + PRINT_TIMINGS.afterPrintMs - 1);
    expect(frame.isConnected).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(frame.isConnected).toBe(false);
    await expect(done).resolves.toBe("printed");
  });

  it("removes the frame when printing throws", async () => {
    const { frame, done } = startPrinting(() => {
      throw new Error("printing refused");
    });
    frame.dispatchEvent(new Event("load"));
    await vi.advanceTimersByTimeAsync(PRINT_TIMINGS.beforePrintMs);
    expect(frame.isConnected).toBe(false);
    await expect(done).resolves.toBe("failed");
  });

  it("removes the frame at once when it has no document", async () => {
    const { frame, print, done } = startPrinting();
    vi.spyOn(frame, "contentDocument", "get").mockReturnValue(null);
    frame.dispatchEvent(new Event("load"));
    expect(frame.isConnected).toBe(false);
    await expect(done).resolves.toBe("failed");
    await vi.advanceTimersByTimeAsync(PRINT_TIMINGS.afterCallMs);
    expect(print).not.toHaveBeenCalled();
  });
});
