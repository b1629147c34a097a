// The contacts CSV file: the export's columns and the import's column detection and rules.

import type { ColumnAliases, CsvProblem } from "../../../export/csv";
import { cellAt, matchColumns, normalizeHeader, readCsv, toCsv } from "../../../export/csv";
import { gradientOf, initialsOf, monthYear, splitTags } from "./contacts";
import type { Contact, StageId } from "./types";
import { IMPORTED_SOURCE, STAGES, stageLabel } from "./types";
import { newId } from "../../../data/ids";

export type CsvColumn = "name" | "company" | "title" | "phone" | "email" | "stage" | "source" | "region" | "tags" | "notes";

/** The columns in file order, each with the header names import knows it by, in the order tried. */
export const COLUMNS: readonly ColumnAliases<CsvColumn>[] = [
  { field: "name", aliases: ["Full name", "name", "fullname", "ho_ten", "hoten", "ho va ten", "ten"] },
  { field: "company", aliases: ["Company", "cong_ty", "congty", "cty", "cong ty"] },
  { field: "title", aliases: ["Title", "chuc_danh", "chucdanh", "chuc vu", "position", "job title"] },
  { field: "phone", aliases: ["Phone", "sdt", "so_dien_thoai", "dienthoai", "mobile", "dien thoai"] },
  { field: "email", aliases: ["Email", "mail", "e-mail"] },
  { field: "stage", aliases: ["Stage", "giai_doan", "giaidoan", "trang thai", "status", "deal"] },
  { field: "source", aliases: ["Source", "nguon", "nguon_khach", "lead source"] },
  { field: "region", aliases: ["Region", "khu_vuc", "khuvuc", "location", "dia chi", "diachi"] },
  { field: "tags", aliases: ["Tags", "the", "nhan", "tag", "labels"] },
  { field: "notes", aliases: ["Notes", "note", "ghi_chu", "ghichu", "ghi chu"] },
];

export const EXPORT_HEADER = ["Full name", "Company", "Title", "Phone", "Email", "Stage", "Source", "Region", "Tags", "Notes"];

/**
 * Tags are joined with "; " in a cell, and import splits on both "," and ";". A tag holding either
 * character is written inside double quotes, its quotes doubled ("Q4; 2026" → "\"Q4; 2026\""),
 * and import keeps a quoted piece whole.
 */
export function tagsCell(tags: readonly string[]): string {
  return tags.map((tag) => (/[,;"]/.test(tag) ? `"${tag.replace(/"/g, '""')}"` : tag)).join("; ");
}

/** A tags cell split into tags: on "," and ";" outside double quotes, pieces trimmed, blanks dropped. */
export function parseTagsCell(cell: string): string[] {
  if (!cell.includes('"')) return splitTags(cell, /[;,]/);
  const tags: string[] = [];
  let piece = "";
  let quoted = false;
  for (let i = 0; i < cell.length; i += 1) {
    const char = cell[i];
    if (char === '"') {
      if (quoted && cell[i + 1] === '"') {
        piece += '"';
        i += 1;
      } else quoted = !quoted;
    } else if (!quoted && (char === "," || char === ";")) {
      tags.push(piece);
      piece = "";
    } else piece += char;
  }
  tags.push(piece);
  return tags.map((tag) => tag.trim()).filter((tag) => tag !== "");
}

/** The file the export writes: byte-order mark, the header, one row per contact, CR LF between rows. */
export function contactsCsv(contacts: readonly Contact[]): string {
  const rows = contacts.map((c) => [c.name, c.co, c.title, c.phone, c.email, stageLabel(c.deal), c.source, c.location, tagsCell(c.tags), c.note]);
  return toCsv([EXPORT_HEADER, ...rows], { lineBreak: "\r\n" });
}

/** Stage cell (normalised like a header) to stage id: English labels, ids and Vietnamese labels. */
const STAGE_NAMES: ReadonlyMap<string, StageId> = new Map(
  STAGES.flatMap((stage) => [stage.label, stage.id, stage.labelVi].map((name): [string, StageId] => [normalizeHeader(name), stage.id])),
);

export function stageOfCell(cell: string): StageId | null {
  if (cell.trim() === "") return "new";
  return STAGE_NAMES.get(normalizeHeader(cell)) ?? null;
}

export interface DetectedColumn {
  field: CsvColumn;
  /** The header as written, "Column 3" for a blank header cell, "—" when none matched. */
  header: string;
  found: boolean;
}

export type ImportError =
  /** Fewer than two rows with text. */
  | "empty"
  /** No column holds the names. */
  | "noName"
  /** A quoted cell runs on to the end of the file: where the rows end cannot be known. */
  | "badQuote";

export interface ImportResult {
  contacts: Contact[];
  columns: DetectedColumn[];
  ignored: string[];
  /** Rows without a name. */
  skipped: number;
  /** Rows whose stage no stage name matched; they are imported as new leads. */
  unknownStage: number;
  /** Rows with more cells holding text than the header has columns: skipped, by line. */
  malformedLines: number[];
  error: ImportError | null;
  /** With "badQuote": the line the broken cell starts on. */
  errorLine?: number;
}

/** Contacts from a CSV file's text. Stores nothing: the caller adds `contacts` in one change. */
export function importContacts(text: string, now: Date): ImportResult {
  const table = readCsv(text);
  const base = { contacts: [], columns: [], ignored: [], skipped: 0, unknownStage: 0, malformedLines: [] };
  if (table.rows.length === 0) return { ...base, error: "empty" };
  const mapping = matchColumns(table.header, COLUMNS);
  const columns = mapping.matches.map((match): DetectedColumn => {
    if (match.index === null) return { field: match.field, header: "—", found: false };
    return { field: match.field, header: match.header === "" ? `Column ${match.index + 1}` : match.header, found: true };
  });
  const problem: CsvProblem | undefined = table.problems[0];
  if (mapping.columns.name === undefined) return { ...base, columns, ignored: mapping.ignored, error: "noName" };
  if (problem !== undefined) return { ...base, columns, ignored: mapping.ignored, error: "badQuote", errorLine: problem.line };

  const at = mapping.columns;
  const createdAt = monthYear(now);
  const contacts: Contact[] = [];
  const malformedLines: number[] = [];
  let skipped = 0;
  let unknownStage = 0;
  table.rows.forEach((row, index) => {
    if (row.slice(table.header.length).some((cell) => cell.trim() !== "")) {
      malformedLines.push(table.lines[index]);
      return;
    }
    const name = cellAt(row, at.name);
    if (name === "") {
      skipped += 1;
      return;
    }
    let deal = stageOfCell(cellAt(row, at.stage));
    if (deal === null) {
      unknownStage += 1;
      deal = "new";
    }
    const contact: Contact = {
      id: newId("c"),
      init: initialsOf(name),
      grad: gradientOf(name),
      name,
      co: cellAt(row, at.company),
      source: cellAt(row, at.source) || IMPORTED_SOURCE,
      deal,
      tags: parseTagsCell(cellAt(row, at.tags)),
      createdAt,
      timeline: [],
    };
    const optional = [
      ["title", at.title],
      ["phone", at.phone],
      ["email", at.email],
      ["location", at.region],
      ["note", at.notes],
    ] as const;
    for (const [field, column] of optional) {
      const value = cellAt(row, column);
      if (value !== "") contact[field] = value;
    }
    contacts.push(contact);
  });
  return { contacts, columns, ignored: mapping.ignored, skipped, unknownStage, malformedLines, error: null };
}
