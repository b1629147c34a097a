import type { KeyboardEvent, RefObject } from "react";
import { useEffect, useRef } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import type { DirEntry } from "../../../platform/files";
import { formatSize } from "../../../platform/format";
import { useFilesText } from "../hooks/useFilesText";
import { formatModified } from "../model/display";
import type { EntryActions } from "../model/entryActions";
import { kindOf } from "../model/kinds";
import { EntryBadges } from "./EntryBadges";
import { KindIcon } from "./KindIcon";
import { SelectAllBox } from "./SelectAllBox";

export const LIST_ROW_HEIGHT = 34;

interface FileListProps {
  shown: readonly DirEntry[];
  selection: ReadonlySet<string>;
  hidden: ReadonlySet<string>;
  /** The entry the keyboard is on. */
  cursor: string | null;
  actions: EntryActions;
  onSelectAll(): void;
  onKeyDown(event: KeyboardEvent<HTMLDivElement>): void;
  listRef: RefObject<HTMLDivElement | null>;
}

/** The folder as a table; only the rows in sight are in the page, so 50,000 entries scroll freely. */
export function FileList({ shown, selection, hidden, cursor, actions, onSelectAll, onKeyDown, listRef }: FileListProps) {
  const text = useFilesText();
  const virtualizer = useVirtualizer({
    count: shown.length,
    getScrollElement: () => listRef.current,
    estimateSize: () => LIST_ROW_HEIGHT,
    overscan: 12,
  });

  // The keyboard's entry stays in sight.
  const cursorIndex = useRef(-1);
  useEffect(() => {
    const index = cursor === null ? -1 : shown.findIndex((entry) => entry.path === cursor);
    if (index >= 0 && index !== cursorIndex.current) virtualizer.scrollToIndex(index, { align: "auto" });
    cursorIndex.current = index;
  }, [cursor, shown, virtualizer]);

  return (
    <div className="file-table">
      <div className="file-table__head" role="row">
        <SelectAllBox selected={selection.size} shown={shown.length} onToggle={onSelectAll} />
        <span className="file-table__title">{text("files.col.name")}</span>
        <span className="file-table__title file-table__title--num">{text("files.col.size")}</span>
        <span className="file-table__title">{text("files.col.modified")}</span>
      </div>
      <div
        ref={listRef}
        className="file-table__body"
        role="grid"
        aria-multiselectable="true"
        aria-rowcount={shown.length}
        tabIndex={0}
        onKeyDown={onKeyDown}
      >
        <div className="file-table__spacer" style={{ height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((item) => {
            const entry = shown[item.index];
            const selected = selection.has(entry.path);
            const isHidden = hidden.has(entry.path);
            return (
              <div
                key={entry.path}
                role="row"
                aria-selected={selected}
                aria-rowindex={item.index + 1}
                data-path={entry.path}
                className={[
                  "file-row",
                  selected ? "file-row--selected" : "",
                  cursor === entry.path ? "file-row--cursor" : "",
                  isHidden ? "file-row--hidden" : "",
                ].join(" ")}
                style={{ transform: `translateY(${item.start}px)` }}
                onClick={() => actions.select(entry)}
                onDoubleClick={() => actions.open(entry)}
                onContextMenu={(event) => {
                  event.preventDefault();
                  actions.menu(entry, event.clientX, event.clientY);
                }}
              >
                <span className="file-row__check" onClick={(event) => event.stopPropagation()}>
                  <input type="checkbox" checked={selected} aria-label={entry.name} onChange={() => actions.toggle(entry)} />
                </span>
                <span className="file-row__name">
                  <KindIcon kind={kindOf(entry)} />
                  <button
                    type="button"
                    tabIndex={-1}
                    className="file-row__label"
                    title={entry.name}
                    onClick={(event) => {
                      event.stopPropagation();
                      actions.quickLook(entry);
                    }}
                  >
                    {entry.name}
                  </button>
                  <EntryBadges entry={entry} hidden={isHidden} />
                </span>
                <span className="file-row__size">{entry.is_dir ? "—" : formatSize(entry.size)}</span>
                <span className="file-row__modified">{formatModified(entry.modified)}</span>
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
}
