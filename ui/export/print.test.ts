import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { html, htmlDocument } from "./html";
import { FakeBridge } from "../test/fakeBridge";
import { setHostBridgeForTests } from "../platform/host";
import { PRINT_FRAME_SANDBOX, PRINT_TIMINGS, printHtml, printPage } from "./print";

const page = htmlDocument({ title: "Transactions report", lang: "en", body: html`<h1>${"Report"}</h1>` });

function onlyFrame(): HTMLIFrameElement {
  const frames = document.querySelectorAll("iframe");
  expect(frames).toHaveLength(1);
  return frames[0]!;
}

/** Starts printing and gives the frame with a spy on its print(), set before the print call. */
function startPrinting(printImpl: () => void = () => {}) {
  const done = printHtml(page);
  const frame = onlyFrame();
  const print = vi.spyOn(frame.contentWindow!, "print").mockImplementation(printImpl);
  return { frame, print, done };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  document.body.replaceChildren();
});

describe("printHtml", () => {
  it("writes the page into an invisible sandboxed frame that may not run scripts", () => {
    const { frame } = startPrinting();
    const sandbox = frame.getAttribute("sandbox")!.split(/\s+/);
    expect(sandbox).toEqual(PRINT_FRAME_SANDBOX.split(" "));
    expect(sandbox).toContain("allow-modals");
    for (const flag of ["allow-scripts", "allow-top-navigation", "allow-popups", "allow-forms"]) {
      expect(sandbox).not.toContain(flag);
    }
    expect(frame.contentDocument?.title).toBe("Transactions report");
    expect(frame.contentDocument?.querySelector("h1")?.textContent).toBe("Report");
    expect(frame.contentDocument?.querySelector('meta[http-equiv="Content-Security-Policy"]')).not.toBeNull();
    // written, not given as srcdoc or src: in the desktop app such a frame stays empty
    expect(frame.hasAttribute("src")).toBe(false);
    expect(frame.hasAttribute("srcdoc")).toBe(false);
    expect(frame.getAttribute("aria-hidden")).toBe("true");
    expect(frame.tabIndex).toBe(-1);
    expect(frame.style.position).toBe("fixed");
    expect(frame.style.width).toBe("0px");
    expect(frame.style.height).toBe("0px");
    expect(frame.style.border).toMatch(/^0/);
  });

  it("prints 180 ms after the page was written and removes the frame 2 s after the call returned", async () => {
    const { frame, print, done } = startPrinting();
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
    await vi.advanceTimersByTimeAsync(PRINT_TIMINGS.beforePrintMs);
    expect(frame.isConnected).toBe(false);
    await expect(done).resolves.toBe("failed");
  });

  it("removes the frame at once when it has no document", async () => {
    const getter = vi.spyOn(HTMLIFrameElement.prototype, "contentDocument", "get").mockReturnValue(null);
    try {
      const done = printHtml(page);
      expect(document.querySelectorAll("iframe")).toHaveLength(0);
      await expect(done).resolves.toBe("failed");
    } finally {
      getter.mockRestore();
    }
  });
});

describe("printPage", () => {
  afterEach(() => setHostBridgeForTests(undefined));

  it.each([
    ["printed", "printed"],
    ["cancelled", "printed"],
  ] as const)("in the desktop app hands the whole page to the host (%s) and makes no frame", async (answer, outcome) => {
    const bridge = new FakeBridge({ "plugin:print|page": answer });
    setHostBridgeForTests(bridge);
    await expect(printPage(page)).resolves.toBe(outcome);
    expect(bridge.calls).toEqual([{ name: "plugin:print|page", args: { html: page } }]);
    expect(document.querySelectorAll("iframe")).toHaveLength(0);
  });

  it("says failed when the host cannot print", async () => {
    setHostBridgeForTests(new FakeBridge().fail("plugin:print|page", "Couldn't print: no printer."));
    await expect(printPage(page)).resolves.toBe("failed");
    expect(document.querySelectorAll("iframe")).toHaveLength(0);
  });

  it("prints through the sandboxed frame outside the desktop app", async () => {
    const done = printPage(page);
    await vi.advanceTimersByTimeAsync(0);
    const frame = onlyFrame();
    const print = vi.spyOn(frame.contentWindow!, "print").mockImplementation(() => {});
    await vi.advanceTimersByTimeAsync(PRINT_TIMINGS.beforePrintMs + PRINT_TIMINGS.afterCallMs);
    expect(print).toHaveBeenCalledTimes(1);
    await expect(done).resolves.toBe("printed");
  });
});
