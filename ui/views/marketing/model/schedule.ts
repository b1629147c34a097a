// The local posting plan ("marketing.schedule"). Nothing is ever published: entries are listed.

import { newId } from "../../../data/ids";
import type { StoredRecord } from "../../../data/useRecords";

export interface ScheduleEntry extends StoredRecord {
  content: string;
  title: string;
  channels: string[];
  /** YYYY-MM-DD */
  date: string;
  /** HH:MM */
  time: string;
  createdAt: number;
  st: "sch";
}

export const SCHEDULE_KEY = "marketing.schedule";
export const DEFAULT_TIME = "19:30";

const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

export function parseEntry(stored: Record<string, unknown>): ScheduleEntry | null {
  if (typeof stored.content !== "string") return null;
  return {
    id: String(stored.id),
    content: stored.content,
    title: typeof stored.title === "string" ? stored.title : "",
    channels: Array.isArray(stored.channels) ? stored.channels.filter((name): name is string => typeof name === "string") : [],
    date: typeof stored.date === "string" ? stored.date : "",
    time: typeof stored.time === "string" ? stored.time : "",
    createdAt: typeof stored.createdAt === "number" ? stored.createdAt : 0,
    st: "sch",
  };
}

export function scheduleEntry(content: string, title: string, channels: readonly string[], date: string, time: string, now: Date): ScheduleEntry {
  return { id: newId("mksch"), content, title, channels: [...channels], date, time, createdAt: now.getTime(), st: "sch" };
}

/** Today as YYYY-MM-DD in local time. */
export function localDate(now: Date): string {
  const two = (n: number) => String(n).padStart(2, "0");
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

/** The agenda's order: by the date and time texts, soonest first. */
export function agendaOrder(entries: readonly ScheduleEntry[]): ScheduleEntry[] {
  const when = (entry: ScheduleEntry) => `${entry.date} ${entry.time}`;
  return [...entries].sort((a, b) => (when(a) < when(b) ? -1 : when(a) > when(b) ? 1 : 0));
}

/** The day of the month and the English month of a YYYY-MM-DD date read as local midnight. */
export function agendaDay(date: string): { day: string; month: string } | null {
  const parts = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (parts === null) return null;
  const read = new Date(Number(parts[1]), Number(parts[2]) - 1, Number(parts[3]));
  if (Number.isNaN(read.getTime()) || read.getMonth() !== Number(parts[2]) - 1) return null;
  return { day: String(read.getDate()), month: MONTHS[read.getMonth()]! };
}

/** "Facebook, LinkedIn · 19:30", or the no-channel text in their place. */
export function channelLine(entry: Pick<ScheduleEntry, "channels" | "time">, noChannel: string): string {
  return `${entry.channels.length > 0 ? entry.channels.join(", ") : noChannel} · ${entry.time}`;
}
