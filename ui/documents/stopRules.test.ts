// @vitest-environment node
// The page and sheet walks stop as soon as the text passes the cap: counted on real documents.

import * as pdfjs from "pdfjs-dist/legacy/build/pdf.mjs";
import * as XLSX from "@e965/xlsx";
import { beforeAll, describe, expect, it } from "vitest";
import { TEXT_CAP } from "./capText";
import { fixtureBytes, runPdfWorkerInThread } from "./fixtures/fixtureFiles.mjs";
import type { PdfPages } from "./pdfText";
import { collectPdfText } from "./pdfText";
import { capText } from "./capText";
import { collectSheetsText, workbookText } from "./workbookText";

beforeAll(runPdfWorkerInThread);

/** The fixture opened by the PDF library, with the pages asked for recorded. */
async function openCounting(name: string): Promise<{ document: PdfPages; pagesRead: number[] }> {
  const opened = await pdfjs.getDocument({ data: fixtureBytes(name), verbosity: pdfjs.VerbosityLevel.ERRORS }).promise;
  const pagesRead: number[] = [];
  const document: PdfPages = {
    numPages: opened.numPages,
    getPage: (pageNumber) => {
      pagesRead.push(pageNumber);
      return opened.getPage(pageNumber);
    },
  };
  return { document, pagesRead };
}

describe("PDF page walk", () => {
  it("stops after the page that takes the text past 16,000 characters", async () => {
    // 30 pages of about 1,000 characters each.
    const { document, pagesRead } = await openCounting("dense-pages.pdf");
    const text = await collectPdfText(document);
    expect(pagesRead).toEqual(Array.from({ length: 16 }, (_, i) => i + 1));
    expect(text.length).toBeGreaterThan(TEXT_CAP);
    expect(text.length - text.lastIndexOf("page 16 revenue")).toBeLessThan(1100);
  });

  it("reads the first 40 pages of a short 100-page document", async () => {
    const { document, pagesRead } = await openCounting("hundred-pages.pdf");
    await collectPdfText(document);
    expect(pagesRead).toEqual(Array.from({ length: 40 }, (_, i) => i + 1));
  });

  it("reads every page of a short document and ends each with a blank line", async () => {
    const { document, pagesRead } = await openCounting("two-pages.pdf");
    const text = await collectPdfText(document);
    expect(pagesRead).toEqual([1, 2]);
    expect(text.endsWith("Costs stayed flat.\n\n")).toBe(true);
  });
});

describe("workbook sheet walk", () => {
  const book = XLSX.read(fixtureBytes("four-sheets.xlsx"), { type: "array" });

  function walk(): { text: string; sheetsRead: string[] } {
    const sheetsRead: string[] = [];
    const text = collectSheetsText(book.SheetNames, (name) => {
      sheetsRead.push(name);
      return XLSX.utils.sheet_to_csv(book.Sheets[name]!);
    });
    return { text, sheetsRead };
  }

  it("stops after the sheet that takes the text past 16,000 characters", () => {
    // Four sheets of about 7,000 characters each.
    const { text, sheetsRead } = walk();
    expect(sheetsRead).toEqual(["North", "South", "East"]);
    expect(text.length).toBeGreaterThan(TEXT_CAP);
    expect(text).toContain("\n\n# East\nEast-0,");
  });

  it.each([
    ["short rows", (i: number) => [i]],
    ["blank rows", (i: number) => (i % 2 === 0 ? [] : [`Cà phê ${i}`, 25000 + i])],
  ])("converts a sheet of 40,000 %s only as far as the cap needs, keeping the same text", async (_, row) => {
    const sheet = XLSX.utils.aoa_to_sheet(Array.from({ length: 40_000 }, (_, i) => row(i)));
    const whole = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(whole, sheet, "Export");
    XLSX.utils.book_append_sheet(whole, XLSX.utils.aoa_to_sheet([["never read"]]), "Later");
    const bytes = XLSX.write(whole, { type: "array", bookType: "xlsx" }) as ArrayBuffer;

    const raw = await workbookText(bytes);

    expect(raw.split("\n").length).toBeLessThanOrEqual(TEXT_CAP + 4);
    const everyRow = collectSheetsText(["Export", "Later"], (name) => XLSX.utils.sheet_to_csv(XLSX.read(bytes, { type: "array" }).Sheets[name]!));
    expect(capText(raw)).toEqual(capText(everyRow));
    expect(capText(raw).truncated).toBe(true);
  });

  it.each([
    [[], ""],
    [["Empty"], "# Empty\n\n\n"],
    [["A", "B"], "# A\nA-csv\n\n# B\nB-csv\n\n"],
  ])("sheets %j give %j", (names, expected) => {
    expect(collectSheetsText(names, (name) => (name === "Empty" ? "" : `${name}-csv`))).toBe(expected);
  });
});
