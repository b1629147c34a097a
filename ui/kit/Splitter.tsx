import type { KeyboardEvent } from "react";
import type { PaneWidth } from "../data/usePaneWidth";
import "./kit.css";

const KEY_STEP = 16;

/** The handle between two columns: drag, double-click for the initial width, or arrow keys. */
export function Splitter({ pane, label, className }: { pane: PaneWidth; label: string; className?: string }) {
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "ArrowLeft") pane.setWidth(pane.width - KEY_STEP);
    else if (event.key === "ArrowRight") pane.setWidth(pane.width + KEY_STEP);
    else return;
    event.preventDefault();
  };
  return (
    <div
      className={className === undefined ? "kit-splitter" : `kit-splitter ${className}`}
      role="separator"
      aria-orientation="vertical"
      aria-label={label}
      aria-valuenow={pane.width}
      tabIndex={0}
      onMouseDown={pane.onSplitterMouseDown}
      onDoubleClick={pane.onSplitterDoubleClick}
      onKeyDown={onKeyDown}
    />
  );
}
