// The time of a reward: "Aug 26, 2026 · 14:05" (24-hour clock, local time).

import type { Locale } from "../../../shell/dictionaryTypes";

const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

const two = (value: number) => String(value).padStart(2, "0");

/** In Vietnamese the date is written day/month/year, as dates are everywhere else in the app. */
export function historyTime(time: number, locale: Locale): string {
  const date = new Date(time);
  const clock = `${two(date.getHours())}:${two(date.getMinutes())}`;
  if (locale === "vi") return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()} · ${clock}`;
  return `${MONTHS[date.getMonth()]} ${two(date.getDate())}, ${date.getFullYear()} · ${clock}`;
}
