// Workbook text (xlsx and xls) through the spreadsheet library, loaded on first use.

import { TEXT_CAP } from "./capText";

/**
 * "# " + name, a line break, the sheet as CSV and a blank line, sheet after sheet; no sheet after
 * the one that takes the text past the cap.
 */
export function collectSheetsText(sheetNames: readonly string[], sheetCsv: (name: string) => string): string {
  let text = "";
  for (const name of sheetNames) {
    text += `# ${name}\n${sheetCsv(name)}\n\n`;
    if (text.length > TEXT_CAP) break;
  }
  return text;
}

type SheetLibrary = typeof import("@e965/xlsx");

let library: Promise<SheetLibrary> | undefined;

function loadLibrary(): Promise<SheetLibrary> {
  library ??= import("@e965/xlsx").catch((error: unknown) => {
    library = undefined;
    throw error;
  });
  return library;
}

/** The raw (uncapped) text of a workbook's sheets. Fails on a file that is not a workbook. */
export async function workbookText(bytes: ArrayBuffer): Promise<string> {
  const xlsx = await loadLibrary();
  // Every row adds at least a line break to the CSV, so rows past the cap's worth can never reach
  // the kept text; parsing them froze the window for seconds on a large export.
  const book = xlsx.read(new Uint8Array(bytes), { type: "array", dense: true, sheetRows: TEXT_CAP + 1 });
  return collectSheetsText(book.SheetNames, (name) => {
    const sheet = book.Sheets[name];
    return sheet === undefined ? "" : xlsx.utils.sheet_to_csv(sheet);
  });
}
