// Exports the business views share: CSV files out and in, printable and savable HTML pages,
// safe file names, and the save dialog. It sits beside the data layer and uses ui/platform only.
//
//   toCsv(rows, { lineBreak })   the contacts file joins rows with CR LF, the ledger and invoice
//                                files with LF; every file starts with the byte-order mark
//   readCsv(text, { separator }) "auto" detects comma, semicolon or tab; pass "," where only
//                                commas may separate cells
//   matchColumns(header, table)  finds columns by aliases, without case, spacing or tone marks
//   htmlDocument / html          standalone pages, every value escaped, no script allowed
//   printHtml(page)              prints through a sandboxed frame that cannot reach the host
//   saveExport(text, name)       save dialog and write: saved, cancelled or failed with the
//                                host's sentence
//   safeFileName / slugify       names for the save dialog

export * from "./csv";
export * from "./fileName";
export * from "./html";
export * from "./print";
export * from "./save";
