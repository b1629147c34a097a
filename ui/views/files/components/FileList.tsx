import type { KeyboardEvent, MouseEvent, ReactNode, RefObject } from "react";
import { useCallback, useMemo } from "react";
import type { CellState, DataColumn } from "../../../kit/DataTable";
import { DataTable } from "../../../kit/DataTable";
import type { TableSort } from "../../../kit/tableRows";
import type { TableRows } from "../../../kit/useTableRows";
import type { DirEntry } from "../../../platform/files";
import { formatSize } from "../../../platform/format";
import { useFilesText } from "../hooks/useFilesText";
import { formatModified } from "../model/display";
import { ENTRY_SORT_KEYS } from "../model/entries";
import type { EntryActions } from "../model/entryActions";
import { kindOf } from "../model/kinds";
import { EntryBadges } from "./EntryBadges";
import { KindIcon } from "./KindIcon";
import { SelectAllBox } from "./SelectAllBox";

export const LIST_ROW_HEIGHT = 34;

interface FileListProps {
  /** The table's accessible name: the folder's name. */
  label: string;
  shown: TableRows<DirEntry>;
  selection: ReadonlySet<string>;
  hidden: ReadonlySet<string>;
  actions: EntryActions;
  onSelectionChange(selection: ReadonlySet<string>): void;
  onSort(sort: TableSort): void;
  onSelectAll(): void;
  /** Keys beyond moving, selecting and opening: Delete, F2, going up. */
  onKeyDown(event: KeyboardEvent<HTMLDivElement>, focused: DirEntry | null): void;
  empty: ReactNode;
  listRef: RefObject<HTMLDivElement | null>;
}

const pathOf = (entry: DirEntry) => entry.path;
const rowAttributes = (entry: DirEntry) => ({ "data-path": entry.path });

/** The folder as a table of check box, name, size and modified time. */
export function FileList({ label, shown, selection, hidden, actions, onSelectionChange, onSort, onSelectAll, onKeyDown, empty, listRef }: FileListProps) {
  const text = useFilesText();

  // The cells depend on the hide list and the language only, so a selection change redraws the
  // rows whose check box changed and no others.
  const cells = useMemo(
    () => ({
      check: (entry: DirEntry, state: CellState) => (
        <span className="file-row__check" onClick={(event) => event.stopPropagation()}>
          <input type="checkbox" checked={state.selected} aria-label={entry.name} onChange={() => actions.toggle(entry)} />
        </span>
      ),
      name: (entry: DirEntry) => (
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
          <EntryBadges entry={entry} hidden={hidden.has(entry.path)} />
        </span>
      ),
      size: (entry: DirEntry) => <span className="file-row__size">{entry.is_dir ? "—" : formatSize(entry.size)}</span>,
      modified: (entry: DirEntry) => <span className="file-row__modified">{formatModified(entry.modified)}</span>,
    }),
    // `text` is read by EntryBadges itself; the cells change with the hide list and the actions.
    [hidden, actions],
  );

  const shownCount = shown.rows.length;
  const columns: readonly DataColumn<DirEntry>[] = useMemo(
    () => [
      {
        id: "check",
        header: <SelectAllBox selected={selection.size} shown={shownCount} onToggle={onSelectAll} />,
        label: text("files.selectAll.visible", { n: shownCount }),
        width: 34,
        resizable: false,
        align: "center",
        cell: cells.check,
      },
      { id: "name", header: text("files.col.name"), minWidth: 160, cell: cells.name, sortKey: ENTRY_SORT_KEYS.name },
      {
        id: "size",
        header: text("files.col.size"),
        width: 90,
        minWidth: 64,
        maxWidth: 220,
        align: "end",
        cell: cells.size,
        sortKey: ENTRY_SORT_KEYS.size,
        firstDirection: "descending",
      },
      {
        id: "modified",
        header: text("files.col.modified"),
        width: 150,
        minWidth: 110,
        maxWidth: 320,
        cell: cells.modified,
        sortKey: ENTRY_SORT_KEYS.modified,
        firstDirection: "descending",
      },
    ],
    [cells, selection.size, shownCount, onSelectAll, text],
  );

  const rowClassName = useCallback((entry: DirEntry) => (hidden.has(entry.path) ? "file-row file-row--hidden" : "file-row"), [hidden]);
  const onContextMenu = useCallback((entry: DirEntry, event: MouseEvent) => actions.menu(entry, event.clientX, event.clientY), [actions]);
  const onRowClick = useCallback(
    (entry: DirEntry, event: MouseEvent) => {
      if (!event.shiftKey && !event.ctrlKey && !event.metaKey) actions.preview(entry);
    },
    [actions],
  );

  return (
    <DataTable
      className="files-table"
      label={label}
      rows={shown}
      columns={columns}
      getRowId={pathOf}
      rowHeight={LIST_ROW_HEIGHT}
      onSortChange={onSort}
      selection={selection}
      onSelectionChange={onSelectionChange}
      onRowClick={onRowClick}
      onOpen={actions.open}
      onContextMenu={onContextMenu}
      onKeyDown={onKeyDown}
      empty={empty}
      widthsKey="files.columns"
      rowClassName={rowClassName}
      rowAttributes={rowAttributes}
      scrollRef={listRef}
    />
  );
}
