// PDF text through the PDF library, loaded on first use. The parser runs in a background worker
// whose script is bundled with the app (never fetched from the network).

import workerUrl from "pdfjs-dist/legacy/build/pdf.worker.min.mjs?url";
import { TEXT_CAP } from "./capText";

/** Pages after this one are never read. */
export const PDF_PAGE_LIMIT = 40;

interface PdfTextChunk {
  items: ReadonlyArray<object>;
}

/** What the page walk needs of an open document. */
export interface PdfPages {
  numPages: number;
  getPage(pageNumber: number): Promise<{ streamTextContent(): ReadableStream<PdfTextChunk>; cleanup(): unknown }>;
}

/** Marked-content items carry no text; they count as empty. */
function itemText(item: object): string {
  return "str" in item && typeof item.str === "string" ? item.str : "";
}

/**
 * The page's text items, read chunk by chunk. The library's own getTextContent iterates the stream
 * with for await, which the desktop web view does not support.
 */
async function pageItems(stream: ReadableStream<PdfTextChunk>): Promise<string[]> {
  const reader = stream.getReader();
  const items: string[] = [];
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return items;
    for (const item of value.items) items.push(itemText(item));
  }
}

/**
 * Each page's items joined by single spaces, pages separated by a blank line; no page after the
 * 40th, and none after the page that takes the text past the cap.
 */
export async function collectPdfText(document: PdfPages): Promise<string> {
  let text = "";
  const last = Math.min(document.numPages, PDF_PAGE_LIMIT);
  for (let pageNumber = 1; pageNumber <= last; pageNumber++) {
    const page = await document.getPage(pageNumber);
    const items = await pageItems(page.streamTextContent());
    page.cleanup();
    text += items.join(" ") + "\n\n";
    if (text.length > TEXT_CAP) break;
  }
  return text;
}

type PdfLibrary = typeof import("pdfjs-dist/legacy/build/pdf.mjs");

let library: Promise<PdfLibrary> | undefined;

/** The library stays loaded after the first success; a failed load is tried again next time. */
export function loadPdfLibrary(): Promise<PdfLibrary> {
  library ??= import("pdfjs-dist/legacy/build/pdf.mjs").then(
    (pdfjs) => {
      pdfjs.GlobalWorkerOptions.workerSrc = workerUrl;
      return pdfjs;
    },
    (error: unknown) => {
      library = undefined;
      throw error;
    },
  );
  return library;
}

/** The raw (uncapped) text of a PDF's first pages. Fails when the library or the document fails. */
export async function pdfText(bytes: ArrayBuffer): Promise<string> {
  const pdfjs = await loadPdfLibrary();
  const task = pdfjs.getDocument({
    data: new Uint8Array(bytes),
    // Text only: no eval'd font programs, no system fonts, nothing fetched, errors only in the log.
    isEvalSupported: false,
    disableFontFace: true,
    useSystemFonts: false,
    useWorkerFetch: false,
    verbosity: pdfjs.VerbosityLevel.ERRORS,
  });
  try {
    return await collectPdfText(await task.promise);
  } finally {
    await task.destroy();
  }
}
