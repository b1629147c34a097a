import type { EntryKind } from "../model/kinds";
import type { IconName } from "../../../kit/Icon";
import { Icon } from "../../../kit/Icon";

const ICONS: Record<EntryKind, IconName> = {
  folder: "folder",
  pdf: "pdf",
  doc: "doc",
  xls: "sheet",
  img: "image",
  txt: "text",
  file: "file",
};

/** The icon of an entry's kind, tinted by the kind. */
export function KindIcon({ kind, size = 16 }: { kind: EntryKind; size?: number }) {
  return (
    <span className={`kind-icon kind-icon--${kind}`}>
      <Icon name={ICONS[kind]} size={size} />
    </span>
  );
}
