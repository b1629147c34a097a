// Printing a standalone page (see html.ts). The platform's print dialog offers saving as PDF.
//
// In the desktop app the host prints the page (platform/print): the web view does not open a
// print dialog for window.print(), neither the app's nor a frame's, so the page goes to a web
// view of the host's own with scripts off and no bridge. Elsewhere it prints through an
// invisible frame, as below.
//
// The frame is sandboxed. It may not run scripts (no "allow-scripts"), and the page itself
// forbids scripts by its own policy, so nothing in it can reach the host's bridge, which the
// host puts into the app's top frame only and which answers only with its token. It may open
// the print dialog ("allow-modals"). It keeps the app's origin ("allow-same-origin") only so
// that this module can write the page into it and call its print(): a frame of another origin
// offers neither to its parent, and a frame without scripts cannot print itself. Without
// "allow-scripts" that origin gives the page nothing it could use.
//
// The page is written into the frame's empty document rather than given as `srcdoc`: in the
// desktop app a `srcdoc` frame, sandboxed or not, stays on its empty document (the app's content
// policy admits frames from the asset protocol only).

import { printOnHost } from "../platform/print";

export const PRINT_FRAME_SANDBOX = "allow-modals allow-same-origin";

export interface PrintTimings {
  /** From the page being written into the frame to the print call. */
  beforePrintMs: number;
  /** From the end of printing (the frame's "afterprint") to removing the frame. */
  afterPrintMs: number;
  /** From the print call returning to removing the frame, at the latest. */
  afterCallMs: number;
}

export const PRINT_TIMINGS: PrintTimings = { beforePrintMs: 180, afterPrintMs: 600, afterCallMs: 2000 };

export type PrintOutcome = "printed" | "failed";

/**
 * Prints `page`: through the desktop host when there is one, else through a frame (see
 * `printHtml`). "failed" when neither could open the print dialog.
 */
export async function printPage(page: string, doc: Document = document): Promise<PrintOutcome> {
  try {
    const outcome = await printOnHost(page);
    if (outcome !== null) return "printed";
  } catch {
    return "failed";
  }
  return printHtml(page, doc);
}

/**
 * Writes `page` into a new invisible frame of `doc`, opens the print dialog for it, and removes
 * the frame afterwards. Answers once the frame is gone: "failed" when the frame had no
 * document or the print call threw, else "printed" (whether the user printed or cancelled is
 * the platform's to know).
 */
export function printHtml(
  page: string,
  doc: Document = document,
  timings: PrintTimings = PRINT_TIMINGS,
): Promise<PrintOutcome> {
  return new Promise((resolve) => {
    const frame = doc.createElement("iframe");
    frame.setAttribute("sandbox", PRINT_FRAME_SANDBOX);
    frame.setAttribute("aria-hidden", "true");
    frame.setAttribute("tabindex", "-1");
    frame.setAttribute("title", "");
    frame.style.cssText = "position:fixed;right:0;bottom:0;width:0;height:0;border:0";

    let done = false;
    const finish = (outcome: PrintOutcome) => {
      if (done) return;
      done = true;
      frame.remove();
      resolve(outcome);
    };

    doc.body.appendChild(frame);
    const win = frame.contentWindow;
    const frameDoc = frame.contentDocument;
    if (win === null || frameDoc === null) {
      finish("failed");
      return;
    }
    try {
      frameDoc.open();
      frameDoc.write(page);
      frameDoc.close();
    } catch {
      finish("failed");
      return;
    }
    setTimeout(() => {
      try {
        win.addEventListener("afterprint", () => setTimeout(() => finish("printed"), timings.afterPrintMs), {
          once: true,
        });
        win.focus();
        win.print();
      } catch {
        finish("failed");
        return;
      }
      setTimeout(() => finish("printed"), timings.afterCallMs);
    }, timings.beforePrintMs);
  });
}
