import type { KeyboardEvent, RefObject } from "react";
import { useEffect, useRef } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import type { DirEntry } from "../../../platform/files";
import { localFileUrl } from "../../../platform/files";
import { formatSize } from "../../../platform/format";
import { isImageExt } from "../../../platform/paths";
import { useElementWidth } from "../hooks/useElementWidth";
import { useFilesText } from "../hooks/useFilesText";
import type { EntryActions } from "../model/entryActions";
import { kindOf } from "../model/kinds";
import { EntryBadges } from "./EntryBadges";
import { KindIcon } from "./KindIcon";

const CARD_WIDTH = 148;
const CARD_HEIGHT = 168;
const GAP = 12;

interface FileGridProps {
  shown: readonly DirEntry[];
  selection: ReadonlySet<string>;
  hidden: ReadonlySet<string>;
  cursor: string | null;
  actions: EntryActions;
  /** `rowStep` is the number of cards per row, for the up and down keys. */
  onKeyDown(event: KeyboardEvent<HTMLDivElement>, rowStep: number): void;
  listRef: RefObject<HTMLDivElement | null>;
}

/** The folder as cards, laid out in rows; only the rows in sight are in the page. */
export function FileGrid({ shown, selection, hidden, cursor, actions, onKeyDown, listRef }: FileGridProps) {
  const text = useFilesText();
  const width = useElementWidth(listRef);
  const perRow = Math.max(1, Math.floor((width - GAP) / (CARD_WIDTH + GAP)));
  const rows = Math.ceil(shown.length / perRow);
  const virtualizer = useVirtualizer({
    count: rows,
    getScrollElement: () => listRef.current,
    estimateSize: () => CARD_HEIGHT + GAP,
    overscan: 3,
  });

  const cursorRow = useRef(-1);
  useEffect(() => {
    const index = cursor === null ? -1 : shown.findIndex((entry) => entry.path === cursor);
    const row = index < 0 ? -1 : Math.floor(index / perRow);
    if (row >= 0 && row !== cursorRow.current) virtualizer.scrollToIndex(row, { align: "auto" });
    cursorRow.current = row;
  }, [cursor, shown, perRow, virtualizer]);

  return (
    <div ref={listRef} className="file-grid" role="grid" aria-multiselectable="true" tabIndex={0} onKeyDown={(event) => onKeyDown(event, perRow)}>
      <div className="file-grid__spacer" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((row) => (
          <div key={row.index} role="row" className="file-grid__row" style={{ transform: `translateY(${row.start}px)` }}>
            {shown.slice(row.index * perRow, row.index * perRow + perRow).map((entry) => {
              const selected = selection.has(entry.path);
              const isHidden = hidden.has(entry.path);
              const picture = !entry.is_dir && isImageExt(entry.ext) ? localFileUrl(entry.path) : "";
              return (
                <div
                  key={entry.path}
                  role="gridcell"
                  aria-selected={selected}
                  data-path={entry.path}
                  title={entry.name}
                  className={[
                    "file-card",
                    selected ? "file-card--selected" : "",
                    cursor === entry.path ? "file-card--cursor" : "",
                    isHidden ? "file-card--hidden" : "",
                  ].join(" ")}
                  onClick={() => actions.quickLook(entry)}
                  onDoubleClick={() => actions.open(entry)}
                  onContextMenu={(event) => {
                    event.preventDefault();
                    actions.menu(entry, event.clientX, event.clientY);
                  }}
                >
                  <span className="file-card__check" onClick={(event) => event.stopPropagation()}>
                    <input type="checkbox" checked={selected} aria-label={entry.name} onChange={() => actions.toggle(entry)} />
                  </span>
                  <div className="file-card__thumb">
                    {picture !== "" ? (
                      <img src={picture} alt="" loading="lazy" decoding="async" draggable={false} />
                    ) : (
                      <KindIcon kind={kindOf(entry)} size={40} />
                    )}
                  </div>
                  <div className="file-card__name">{entry.name}</div>
                  <div className="file-card__meta">
                    <EntryBadges entry={entry} hidden={isHidden} />
                    <span>{entry.is_dir ? text("files.folder") : formatSize(entry.size)}</span>
                  </div>
                </div>
              );
            })}
          </div>
        ))}
      </div>
    </div>
  );
}
