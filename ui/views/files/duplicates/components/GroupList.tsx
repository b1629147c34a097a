import type { DirEntry } from "../../../../platform/files";
import { formatSize } from "../../../../platform/format";
import { ReloadIcon } from "../../components/icons";
import type { DuplicatesText } from "../hooks/useDuplicatesText";
import type { DuplicateGroup } from "../scan";
import { totalWastedBytes } from "../scan";
import { GroupCard } from "./GroupCard";

/** The totals line and the groups, most wasted space first. */
export function GroupList({ groups, text, onRescan, onTrash }: { groups: readonly DuplicateGroup[]; text: DuplicatesText; onRescan(): void; onTrash(copy: DirEntry): void }) {
  return (
    <>
      <div className="dup-summary">
        <span data-testid="dup-summary">
          <b>{groups.length.toLocaleString("en-US")}</b> {text(groups.length === 1 ? "files.dup.groupsOne" : "files.dup.groupsMany")} ·{" "}
          <b>{formatSize(totalWastedBytes(groups))}</b> {text("files.dup.wasted")}
        </span>
        <button type="button" className="pill" title={text("files.dup.scanAgain")} onClick={onRescan}>
          <ReloadIcon size={13} />
          {text("files.dup.rescan")}
        </button>
      </div>
      <ul className="dup-groups">
        {groups.map((group) => (
          <GroupCard key={group.key} group={group} text={text} onTrash={onTrash} />
        ))}
      </ul>
    </>
  );
}
