import type { DirEntry } from "../../../../platform/files";
import { formatSize } from "../../../../platform/format";
import { KindIcon } from "../../components/KindIcon";
import { kindOf } from "../../model/kinds";
import type { DuplicatesText } from "../hooks/useDuplicatesText";
import type { DuplicateGroup } from "../scan";
import { CopyRow } from "./CopyRow";

// Fixed heights (kept equal to duplicates.css) let the list place cards without measuring them.
const HEAD_HEIGHT = 36;
const COPY_HEIGHT = 32;
const BORDERS = 2;

export function groupCardHeight(copies: number): number {
  return BORDERS + HEAD_HEIGHT + COPY_HEIGHT * copies;
}

/** A group of likely copies: the name, size and count, then one row per copy. */
export function GroupCard({ group, top, text, onTrash }: { group: DuplicateGroup; top: number; text: DuplicatesText; onTrash(copy: DirEntry): void }) {
  return (
    <li className="dup-group" style={{ top, height: groupCardHeight(group.items.length) }}>
      <div className="dup-group__head">
        <KindIcon kind={kindOf(group.items[0])} />
        <span className="dup-group__name" title={group.name}>
          {group.name}
        </span>
        <span className="dup-group__meta">
          {formatSize(group.size)} · {group.items.length} {text("files.dup.copies")}
        </span>
      </div>
      <ul className="dup-copies">
        {group.items.map((copy) => (
          <CopyRow key={copy.path} copy={copy} text={text} onTrash={onTrash} />
        ))}
      </ul>
    </li>
  );
}
