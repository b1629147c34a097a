import { useEffect, useRef } from "react";
import { loadPdfLibrary } from "../../../documents/pdfText";
import { readFileBytes } from "../../../platform/files";

/** Pages after this one are not drawn in the preview. */
const PREVIEW_PAGE_LIMIT = 20;

/**
 * Draws the document's pages onto canvases in `box`, one after another, at the box's width.
 * The file's bytes come through the asset protocol as data: nothing of the file runs or is shown
 * as a page of its own. Stops when `stopped` turns true.
 */
async function drawPages(path: string, box: HTMLElement, stopped: () => boolean): Promise<void> {
  const [pdfjs, bytes] = await Promise.all([loadPdfLibrary(), readFileBytes(path)]);
  if (stopped()) return;
  const task = pdfjs.getDocument({ data: new Uint8Array(bytes), isEvalSupported: false, verbosity: pdfjs.VerbosityLevel.ERRORS });
  try {
    const document = await task.promise;
    const last = Math.min(document.numPages, PREVIEW_PAGE_LIMIT);
    for (let pageNumber = 1; pageNumber <= last && !stopped(); pageNumber++) {
      const page = await document.getPage(pageNumber);
      const natural = page.getViewport({ scale: 1 });
      const scale = Math.min(4, (Math.max(box.clientWidth, 200) * (window.devicePixelRatio || 1)) / natural.width);
      const viewport = page.getViewport({ scale });
      const canvas = box.ownerDocument.createElement("canvas");
      canvas.className = "preview__pdf-page";
      canvas.width = Math.floor(viewport.width);
      canvas.height = Math.floor(viewport.height);
      const context = canvas.getContext("2d");
      if (context === null) return;
      await page.render({ canvas, canvasContext: context, viewport }).promise;
      page.cleanup();
      if (stopped()) return;
      box.appendChild(canvas);
    }
  } finally {
    await task.destroy();
  }
}

/** A PDF preview drawn by the app itself, page under page. */
export function PdfPreview({ path, title }: { path: string; title: string }) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const element = box.current;
    if (element === null) return;
    let stopped = false;
    element.replaceChildren();
    element.dataset.state = "drawing";
    drawPages(path, element, () => stopped).then(
      () => {
        if (!stopped) element.dataset.state = "done";
      },
      () => {
        if (!stopped) element.dataset.state = "failed";
      },
    );
    return () => {
      stopped = true;
      element.replaceChildren();
    };
  }, [path]);
  return <div ref={box} className="preview__pdf" role="document" aria-label={title} />;
}
