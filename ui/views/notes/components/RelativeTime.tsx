import { useLang } from "../../../shell/useLang";
import type { NotesText } from "../hooks/useNotesText";
import { relativeTime, shortDate } from "../model/notes";

/** "just now", "5m ago", "3h ago", "2d ago", or the month and day for older times. */
export function relativeTimeText(at: number, now: number, text: NotesText, locale: "en" | "vi"): string {
  const since = relativeTime(at, now);
  switch (since.unit) {
    case "now":
      return text("notes.rel.justNow");
    case "m":
      return text("notes.rel.mAgo", { n: since.count });
    case "h":
      return text("notes.rel.hAgo", { n: since.count });
    case "d":
      return text("notes.rel.dAgo", { n: since.count });
    case "date":
      return shortDate(since.at, locale);
  }
}

export function RelativeTime({ at, now, text }: { at: number; now: number; text: NotesText }) {
  const { locale } = useLang();
  return <>{relativeTimeText(at, now, text, locale)}</>;
}
