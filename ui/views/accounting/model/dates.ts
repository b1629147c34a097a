// Days of the ledger: typed DD/MM/YYYY, grouped by month key YYYY-MM.

import { parseTypedDate } from "../../../kit/dates";

/** The month key of an unreadable date. */
export const INVALID_MONTH = "invalid";

/** "YYYY-MM" of a readable date, or "invalid". */
export function monthKeyOf(date: string): string {
  const iso = parseTypedDate(date);
  return iso === null ? INVALID_MONTH : iso.slice(0, 7);
}

/** The date readable as a real day (leap years counted). */
export function isReadableDate(date: string): boolean {
  return parseTypedDate(date) !== null;
}

/** Why a typed date cannot be saved: "required", "format", or null when it can. */
export function dateProblem(date: string): "required" | "format" | null {
  if (date.trim() === "") return "required";
  return isReadableDate(date) ? null : "format";
}

const pad2 = (n: number) => String(n).padStart(2, "0");

/** DD/MM/YYYY of a day. */
export function typedDay(day: Date): string {
  return `${pad2(day.getDate())}/${pad2(day.getMonth() + 1)}/${day.getFullYear()}`;
}

/** YYMMDD of a day, for document codes. */
export function compactDay(day: Date): string {
  return `${pad2(day.getFullYear() % 100)}${pad2(day.getMonth() + 1)}${pad2(day.getDate())}`;
}

/** "M/YYYY" of a month key: "2026-08" → "8/2026". */
export function monthNumberLabel(key: string): string {
  const [year, month] = key.split("-");
  return `${Number(month)}/${year}`;
}

/** A month's abbreviation from the view's list of twelve, a space and the year: "Aug 2026". */
export function monthShortLabel(key: string, names: readonly string[]): string {
  const [year, month] = key.split("-");
  return `${names[Number(month) - 1] ?? month} ${year}`;
}
