// A file picked for import is checked before it is read as contacts: size, then whether it is text.

/** Larger files are refused before they are read: 10,000 contacts take about 2 MB. */
export const IMPORT_LIMIT_BYTES = 10 * 1024 * 1024;

export type FileRefusal = "tooLarge" | "notText";

/**
 * Text that cannot be a UTF-8 CSV file: a NUL character (binary files hold them, text files
 * never do) or a replacement character, which the host puts where bytes were not UTF-8 (an
 * image, a spreadsheet workbook, a CSV saved in an older Vietnamese code page).
 */
export function notCsvText(text: string): boolean {
  return /[\u0000\uFFFD]/.test(text);
}

/** Why a file cannot be imported, from its size in bytes and (once read) its text; null when it can. */
export function refusalOf(size: number | null, text?: string): FileRefusal | null {
  if (size !== null && size > IMPORT_LIMIT_BYTES) return "tooLarge";
  if (text !== undefined && notCsvText(text)) return "notText";
  return null;
}
