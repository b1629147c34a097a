import type { PaneWidth } from "../../../data/usePaneWidth";
import { useFilesText } from "../hooks/useFilesText";

/** The divider beside a column: drag to resize, double-click to reset. */
export function Splitter({ pane, name }: { pane: PaneWidth; name: string }) {
  const text = useFilesText();
  return (
    <div
      className="files-splitter"
      role="separator"
      aria-orientation="vertical"
      aria-valuenow={pane.width}
      data-splitter={name}
      title={text("files.resize.title")}
      onMouseDown={pane.onSplitterMouseDown}
      onDoubleClick={pane.onSplitterDoubleClick}
    />
  );
}
