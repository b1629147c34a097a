// When a record was made or changed, as list rows show it.

function twoDigits(n: number): string {
  return String(n).padStart(2, "0");
}

/** "HH:MM", 24-hour, local time. */
export function clockTime(date: Date): string {
  return `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

export interface DayWords {
  today: string;
  yesterday: string;
}

/** "Today · 14:05", "Yesterday · 23:59" or "04/03 · 09:30" (day/month, no year). */
export function timeLabel(updatedAt: number, now: Date, words: DayWords): string {
  const when = new Date(updatedAt);
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  let day: string;
  if (sameDay(when, now)) day = words.today;
  else if (sameDay(when, yesterday)) day = words.yesterday;
  else day = `${twoDigits(when.getDate())}/${twoDigits(when.getMonth() + 1)}`;
  return `${day} · ${clockTime(when)}`;
}

/**
 * A time text stored with an English day word in front ("today 14:05", "Yesterday"), as the
 * records keep it, with the day word in the shown language.
 */
export function withDayWord(stored: string, words: DayWords): string {
  const match = /^(today|yesterday)(?=$|\s)/i.exec(stored);
  if (match === null) return stored;
  const word = match[1]?.toLowerCase() === "today" ? words.today : words.yesterday;
  return word + stored.slice(match[0].length);
}
