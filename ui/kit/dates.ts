// Dates as people here type them, DD/MM/YYYY, kept as ISO "YYYY-MM-DD" strings.

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

/** Days in a month (1–12) of a year, leap years included. */
export function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

const TYPED = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/;
const ISO = /^(\d{4})-(\d{2})-(\d{2})$/;

const pad = (n: number, width: number): string => String(n).padStart(width, "0");

function validDay(year: number, month: number, day: number): boolean {
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

/**
 * The ISO date of a typed "D/M/YYYY" or "DD/MM/YYYY" (spaces around are ignored), or null when
 * the text is not a real day: 31/04/2026, 29/02/2025, 00/01/2026 and 1/1/26 are all null.
 */
export function parseTypedDate(text: string): string | null {
  const match = TYPED.exec(text.trim());
  if (match === null) return null;
  const day = Number(match[1]);
  const month = Number(match[2]);
  const year = Number(match[3]);
  if (!validDay(year, month, day)) return null;
  return `${pad(year, 4)}-${pad(month, 2)}-${pad(day, 2)}`;
}

/** "DD/MM/YYYY" of an ISO date; empty text for null or anything that is not a real ISO day. */
export function formatTypedDate(iso: string | null): string {
  if (iso === null) return "";
  const match = ISO.exec(iso);
  if (match === null) return "";
  const year = Number(match[1]);
  const month = Number(match[2]);
  const day = Number(match[3]);
  if (!validDay(year, month, day)) return "";
  return `${pad(day, 2)}/${pad(month, 2)}/${pad(year, 4)}`;
}

