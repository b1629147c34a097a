// Exports the business views share: CSV files out and in, printable and savable HTML pages,
// safe file names, and the save dialog.

export * from "./csv";
export * from "./fileName";
export * from "./html";
export * from "./print";
export * from "./save";
