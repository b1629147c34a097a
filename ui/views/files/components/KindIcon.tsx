import type { Icon } from "../../../shell/icons";
import { FolderIcon } from "../../../shell/icons";
import type { EntryKind } from "../model/kinds";
import { DocIcon, FileIcon, ImageIcon, PdfIcon, SheetIcon, TextIcon } from "./icons";

const ICONS: Record<EntryKind, Icon> = {
  folder: FolderIcon,
  pdf: PdfIcon,
  doc: DocIcon,
  xls: SheetIcon,
  img: ImageIcon,
  txt: TextIcon,
  file: FileIcon,
};

/** The icon of an entry's kind, tinted by the kind. */
export function KindIcon({ kind, size = 16 }: { kind: EntryKind; size?: number }) {
  const Drawn = ICONS[kind];
  return (
    <span className={`kind-icon kind-icon--${kind}`}>
      <Drawn size={size} />
    </span>
  );
}
