// CSV files the user exports to spreadsheets and imports back.
//
// Writing: every file begins with a byte-order mark so that spreadsheet programs read it as
// UTF-8. A cell holding the separator, a double quote, a line feed or a carriage return goes
// inside double quotes with every quote doubled.
//
// Formula guard: a spreadsheet runs a cell that begins with "=", "+", "-", "@", a tab or a
// carriage return as a formula, so such a text cell is written with a single quote in front
// ("=HYPERLINK(…)" becomes "'=HYPERLINK(…)"). Two kinds of cell are left as they are:
//   - numbers passed as numbers (the ledger's -1200 stays -1200);
//   - texts that are a plain decimal number with an optional sign ("-1200", "+5", "-3.5"),
//     which a spreadsheet reads as that number and nothing else.
// A text that already begins with single quotes before one of those characters (or before a
// line feed) gets one more, and the reader takes exactly one off again, so a file written here
// reads back to the same texts ("+84 912 345 678" → "'+84 912 345 678" → "+84 912 345 678").
//
// Reading goes through papaparse: the byte-order mark is dropped, the separator is detected
// among comma, semicolon and tab (or fixed by the caller), quoted cells may hold separators,
// quotes and line breaks, and rows whose cells are all blank are left out. The first row left
// is the header. A line feed, a carriage return and the pair of them all end a row, even mixed
// in one file (files edited by hand often are), so a line break inside a cell reads back as a
// line feed.

import Papa from "papaparse";
import { fold } from "../search/fold";

export type CsvSeparator = "," | ";" | "\t";
export type CsvLineBreak = "\r\n" | "\n";
export type CsvCell = string | number | bigint | boolean | null | undefined;

export const BYTE_ORDER_MARK = "\uFEFF";

/**
 * The characters that make a spreadsheet read a cell as a formula, and the line feed, which a
 * carriage return becomes on reading.
 */
const FORMULA_START = /^'*[=+\-@\t\r\n]/;
const PLAIN_NUMBER = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)$/;

/** The text as the file holds it: guarded against formulas, not yet quoted. */
export function guardFormula(text: string): string {
  if (PLAIN_NUMBER.test(text)) return text;
  return FORMULA_START.test(text) ? `'${text}` : text;
}

/** Undoes `guardFormula`: one leading single quote comes off a guarded cell. */
export function unguardFormula(text: string): string {
  return FORMULA_START.test(text) && text.startsWith("'") ? text.slice(1) : text;
}

function cellText(cell: CsvCell): string {
  if (cell === null || cell === undefined) return "";
  if (typeof cell === "number") return Number.isFinite(cell) ? String(cell) : "";
  if (typeof cell === "bigint" || typeof cell === "boolean") return String(cell);
  return guardFormula(cell);
}

/** One cell as it appears between separators. */
export function csvCell(cell: CsvCell, separator: CsvSeparator = ","): string {
  const text = cellText(cell);
  if (text.includes(separator) || /["\n\r]/.test(text)) return `"${text.replace(/"/g, '""')}"`;
  return text;
}

export interface CsvWriteOptions {
  /** Between rows; there is no line break after the last row. */
  lineBreak: CsvLineBreak;
  /** Comma unless given. */
  separator?: CsvSeparator;
}

/** The whole file's text: byte-order mark, then the rows. An empty row gives an empty line. */
export function toCsv(rows: Iterable<readonly CsvCell[]>, options: CsvWriteOptions): string {
  const separator = options.separator ?? ",";
  const lines: string[] = [];
  for (const row of rows) lines.push(row.map((cell) => csvCell(cell, separator)).join(separator));
  return BYTE_ORDER_MARK + lines.join(options.lineBreak);
}

export interface CsvReadOptions {
  /** "auto" (the default) picks comma, semicolon or tab by the shape of the first rows. */
  separator?: CsvSeparator | "auto";
  /** Take off the formula guard `toCsv` puts on; true unless given. */
  unguard?: boolean;
}

/** A row the reader could not take as it stands, by the line of the file it starts on (from 1). */
export interface CsvProblem {
  line: number;
  /**
   * A quoted cell is not closed where it should be (never closed, or text after its closing
   * quote, as in "a"b): the rest of the file went into that cell.
   */
  kind: "badQuote";
}

export interface CsvTable {
  /** The first row with any non-blank cell; empty for a file without one. */
  header: string[];
  /** The later rows with any non-blank cell, in file order. Rows may be shorter or longer than the header. */
  rows: string[][];
  separator: CsvSeparator;
  /** The line each row of `rows` starts on, counting from 1 (a quoted line break makes a row span lines). */
  lines: number[];
  /** The line the header starts on; 0 for a file without one. */
  headerLine: number;
  /** Malformed rows, in file order. */
  problems: CsvProblem[];
}

const GUESSED_SEPARATORS: CsvSeparator[] = [",", ";", "\t"];

function isSeparator(value: unknown): value is CsvSeparator {
  return value === "," || value === ";" || value === "\t";
}

function isBlankRow(row: readonly string[]): boolean {
  return row.every((cell) => cell.trim() === "");
}

/**
 * The separator the header line uses: the one of comma, semicolon and tab that occurs most often
 * outside quotes in the first line with text. Headers hold no numbers, so a file written where
 * the decimal mark is a comma ("1,5") is still told apart by its header. Null when the line holds
 * none of them, or two equally often.
 */
export function headerSeparator(text: string): CsvSeparator | null {
  const counts: Record<CsvSeparator, number> = { ",": 0, ";": 0, "\t": 0 };
  let quoted = false;
  let seenText = false;
  for (const char of text) {
    if (char === '"') quoted = !quoted;
    else if (!quoted && (char === "\n" || char === "\r")) {
      if (seenText) break;
    } else if (!quoted && isSeparator(char)) counts[char] += 1;
    else if (char.trim() !== "" && char !== BYTE_ORDER_MARK) seenText = true;
  }
  const ranked = GUESSED_SEPARATORS.slice().sort((a, b) => counts[b] - counts[a]);
  const [best, second] = ranked;
  return counts[best] > 0 && counts[best] > counts[second] ? best : null;
}

/**
 * Never fails: a malformed quote ends up in the cell's text, as a spreadsheet would read it, and
 * its row is listed in `problems` with its line.
 */
export function readCsv(text: string, options: CsvReadOptions = {}): CsvTable {
  const body = (text.startsWith(BYTE_ORDER_MARK) ? text.slice(1) : text).replace(/\r\n?/g, "\n");
  const wanted = options.separator ?? "auto";
  const unguard = options.unguard ?? true;
  const rows: string[][] = [];
  const lines: number[] = [];
  const problems: CsvProblem[] = [];
  // Line numbers are counted as the parser moves on, so a large file is walked once.
  let counted = 0;
  let line = 1;
  const lineAt = (position: number): number => {
    for (let at = body.indexOf("\n", counted); at !== -1 && at < position; at = body.indexOf("\n", at + 1)) line += 1;
    counted = Math.max(counted, position);
    return line;
  };
  let rowStart = 0;
  let separator: CsvSeparator = ",";
  Papa.parse<string[]>(body, {
    delimiter: wanted === "auto" ? (headerSeparator(body) ?? "") : wanted,
    delimitersToGuess: GUESSED_SEPARATORS,
    newline: "\n",
    header: false,
    dynamicTyping: false,
    skipEmptyLines: false,
    step: (result) => {
      if (isSeparator(result.meta.delimiter)) separator = result.meta.delimiter;
      const start = rowStart;
      rowStart = result.meta.cursor;
      const row = result.data;
      const badQuote = result.errors.some((error) => error.type === "Quotes");
      if (isBlankRow(row) && !badQuote) return;
      const rowLine = lineAt(start);
      if (badQuote) problems.push({ line: rowLine, kind: "badQuote" });
      rows.push(unguard ? row.map(unguardFormula) : row);
      lines.push(rowLine);
    },
  });
  return {
    header: rows[0] ?? [],
    rows: rows.slice(1),
    separator,
    lines: lines.slice(1),
    headerLine: lines[0] ?? 0,
    problems,
  };
}

/** The row's cell at `index`, trimmed; "" past the row's end or for a missing column. */
export function cellAt(row: readonly string[], index: number | null | undefined): string {
  if (index === null || index === undefined || index < 0) return "";
  return (row[index] ?? "").trim();
}

/**
 * A header name as it is compared: trimmed, folded (`fold`: no case, tone marks or đ), and underscores, hyphens and
 * white space (the byte-order mark included) removed. "Họ tên", "ho_ten" and "HO-TEN" all become
 * "hoten"; "Điện thoại" becomes "dienthoai".
 */
export function normalizeHeader(text: string): string {
  return fold(text.trim()).replace(/[_\s\-\uFEFF]/g, "");
}

export interface ColumnAliases<F extends string> {
  field: F;
  /** Tried in this order; the field's own label usually comes first. */
  aliases: readonly string[];
}

export interface ColumnMatch<F extends string> {
  field: F;
  /** The column's position counting from 0, or null when no header matched. */
  index: number | null;
  /** The matched header cell, trimmed; "" when none matched or the header cell is blank. */
  header: string;
}

export interface ColumnMapping<F extends string> {
  /** One entry per field, in the order of the alias table. */
  matches: ColumnMatch<F>[];
  /** The fields that found a column. */
  columns: Partial<Record<F, number>>;
  /** Non-blank header cells that no field took, trimmed, in file order. */
  ignored: string[];
}

/**
 * Maps header cells to fields. Fields are served in the table's order; for each, its aliases
 * are tried in order and the first alias equal to some header (both normalised) takes the
 * leftmost such column that no earlier field took.
 */
export function matchColumns<F extends string>(
  header: readonly string[],
  table: readonly ColumnAliases<F>[],
): ColumnMapping<F> {
  const normalized = header.map(normalizeHeader);
  const taken = new Set<number>();
  const columns: Partial<Record<F, number>> = {};
  const matches = table.map(({ field, aliases }): ColumnMatch<F> => {
    for (const alias of aliases) {
      const wanted = normalizeHeader(alias);
      if (wanted === "") continue;
      const index = normalized.findIndex((cell, i) => cell === wanted && !taken.has(i));
      if (index >= 0) {
        taken.add(index);
        columns[field] = index;
        return { field, index, header: (header[index] ?? "").trim() };
      }
    }
    return { field, index: null, header: "" };
  });
  const ignored = header.flatMap((cell, i) => (!taken.has(i) && cell.trim() !== "" ? [cell.trim()] : []));
  return { matches, columns, ignored };
}
