import { useFilesText } from "../hooks/useFilesText";
import { Icon } from "../../../kit/Icon";

interface BulkBarProps {
  count: number;
  shownCount: number;
  /** Every selected path is on the hide list. */
  allHidden: boolean;
  canAsk: boolean;
  onAsk(): void;
  onHideToggle(): void;
  onTrash(): void;
  onDeselect(): void;
}

export function BulkBar({ count, shownCount, allHidden, canAsk, onAsk, onHideToggle, onTrash, onDeselect }: BulkBarProps) {
  const text = useFilesText();
  return (
    <div className="bulk-bar" role="region" aria-label={text("files.bulk.selected")}>
      <span className="bulk-bar__count" title={text("files.bulk.scope", { m: shownCount })}>
        <b>
          {count.toLocaleString("en-US")} {text(count === 1 ? "files.bulk.item" : "files.bulk.items")}
        </b>{" "}
        {text("files.bulk.selected")}
      </span>
      <span className="bulk-bar__spacer" />
      <button type="button" className="tool-btn" onClick={onAsk} disabled={!canAsk}>
        <Icon name="sparkle" size={14} />
        {text("files.askAI")}
      </button>
      <button type="button" className="tool-btn" onClick={onHideToggle}>
        {allHidden ? <Icon name="eye" size={14} /> : <Icon name="eye-off" size={14} />}
        {allHidden ? text("files.unhide") : text("files.hide")}
      </button>
      <button type="button" className="tool-btn tool-btn--danger" onClick={onTrash}>
        <Icon name="trash" size={14} />
        {text("files.moveToTrash")}
      </button>
      <button type="button" className="tool-btn" onClick={onDeselect}>
        <Icon name="close" size={14} />
        {text("files.deselect")}
      </button>
    </div>
  );
}
