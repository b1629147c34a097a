import type { DirEntry } from "../../../platform/files";
import { useFilesText } from "../hooks/useFilesText";
import { badgeText, badgeTone, kindOf } from "../model/kinds";

/** The type badge, and the "hidden" badge for entries on the hide list. */
export function EntryBadges({ entry, hidden }: { entry: DirEntry; hidden: boolean }) {
  const text = useFilesText();
  const badge = badgeText(entry);
  return (
    <>
      {badge !== "" && <span className={`type-badge type-badge--${badgeTone(kindOf(entry))}`}>{badge}</span>}
      {hidden && <span className="hidden-badge">{text("files.hidden.badge")}</span>}
    </>
  );
}
