import { useVirtualizer } from "@tanstack/react-virtual";
import { useRef } from "react";
import type { DirEntry } from "../../../../platform/files";
import { formatSize } from "../../../../platform/format";
import type { DuplicatesText } from "../hooks/useDuplicatesText";
import type { DuplicateGroup } from "../scan";
import { totalWastedBytes } from "../scan";
import { GroupCard, groupCardHeight } from "./GroupCard";
import { Button } from "../../../../kit/Button";

/** Space between two group cards. */
const GROUP_GAP = 8;

/**
 * The totals line and the groups, most wasted space first. Only the groups in sight are in the
 * page, so a scan that finds thousands stays quick to show and to update after a Trash.
 */
export function GroupList({ groups, text, onRescan, onTrash }: { groups: readonly DuplicateGroup[]; text: DuplicatesText; onRescan(): void; onTrash(copy: DirEntry): void }) {
  const scroller = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: groups.length,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => groupCardHeight(groups[index].items.length) + GROUP_GAP,
    getItemKey: (index) => groups[index].key,
    overscan: 6,
  });

  return (
    <>
      <div className="dup-summary">
        <span data-testid="dup-summary">
          <b>{groups.length.toLocaleString("en-US")}</b> {text(groups.length === 1 ? "files.dup.groupsOne" : "files.dup.groupsMany")} ·{" "}
          <b>{formatSize(totalWastedBytes(groups))}</b> {text("files.dup.wasted")}
        </span>
        <Button icon="reload" title={text("files.dup.scanAgain")} onClick={onRescan}>
          {text("files.dup.rescan")}
        </Button>
      </div>
      <div ref={scroller} className="dup-scroller">
        <ul className="dup-groups" style={{ height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((item) => (
            <GroupCard key={item.key} group={groups[item.index]} top={item.start} text={text} onTrash={onTrash} />
          ))}
        </ul>
      </div>
    </>
  );
}
