import { useFilesText } from "../hooks/useFilesText";
import { SparkleIcon, EyeIcon, EyeOffIcon, TrashIcon, CloseIcon } from "./icons";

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
          {count.toLocaleString("en-US")} {text("files.bulk.items")}
        </b>{" "}
        {text("files.bulk.selected")}
      </span>
      <span className="bulk-bar__spacer" />
      <button type="button" className="tool-btn" onClick={onAsk} disabled={!canAsk}>
        <SparkleIcon size={14} />
        {text("files.askAI")}
      </button>
      <button type="button" className="tool-btn" onClick={onHideToggle}>
        {allHidden ? <EyeIcon size={14} /> : <EyeOffIcon size={14} />}
        {allHidden ? text("files.unhide") : text("files.hide")}
      </button>
      <button type="button" className="tool-btn tool-btn--danger" onClick={onTrash}>
        <TrashIcon size={14} />
        {text("files.moveToTrash")}
      </button>
      <button type="button" className="tool-btn" onClick={onDeselect}>
        <CloseIcon size={14} />
        {text("files.deselect")}
      </button>
    </div>
  );
}
