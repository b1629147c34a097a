import type { CSSProperties, KeyboardEvent, MouseEvent, PointerEvent, ReactElement, ReactNode, RefObject } from "react";
import { memo, useCallback, useEffect, useId, useMemo, useRef, useState } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import type { SortDirection, SortValue, TableSort } from "./tableRows";
import { nextSort } from "./tableRows";
import type { RowIds, SelectGesture, TableSelection } from "./tableSelection";
import { moveTarget, nextSelection } from "./tableSelection";
import type { ColumnWidths } from "./useColumnWidths";
import { DEFAULT_MIN_WIDTH, useColumnWidths } from "./useColumnWidths";
import type { TableRows } from "./useTableRows";
import { useTableRows } from "./useTableRows";
import "./DataTable.css";

/** What a cell may show besides its row: a check box column draws the selection. */
export interface CellState {
  selected: boolean;
}

export interface DataColumn<Row> {
  id: string;
  header: ReactNode;
  /** The column's name for assistive technology when `header` is not plain text. */
  label?: string;
  /** Pixels. The one column without a width takes the room the others leave. */
  width?: number;
  minWidth?: number;
  maxWidth?: number;
  align?: "start" | "end" | "center";
  /** Fixed columns can be resized unless this is false. */
  resizable?: boolean;
  cell(row: Row, state: CellState): ReactNode;
  /** Makes the header a sort button. */
  sortKey?(row: Row): SortValue;
  /** The direction of the first click on the header; ascending unless given. */
  firstDirection?: SortDirection;
}

export interface DataTableProps<Row> {
  /** The data, which the table sorts and filters; or rows already put in order by `useTableRows`. */
  rows: readonly Row[] | TableRows<Row>;
  /** Keep the array (and each callback below) the same between renders unless what it draws changed. */
  columns: readonly DataColumn<Row>[];
  getRowId(row: Row): string;
  /** The table's accessible name. */
  label: string;
  rowHeight?: number;
  /** Controlled sort; leave undefined to let the table keep its own, starting at `defaultSort`. */
  sort?: TableSort | null;
  defaultSort?: TableSort | null;
  onSortChange?(sort: TableSort): void;
  /** Rows of a lower group come first in both directions. */
  group?(row: Row): number;
  filter?(row: Row): boolean;
  /** Controlled selection (ids); leave undefined to let the table keep its own. */
  selection?: ReadonlySet<string>;
  onSelectionChange?(selection: ReadonlySet<string>): void;
  /** Enter on the focused row, or a double-click. */
  onOpen?(row: Row): void;
  onRowClick?(row: Row, event: MouseEvent): void;
  onContextMenu?(row: Row, event: MouseEvent): void;
  /** Keys the table does not know; call `preventDefault` to keep the table from handling one. */
  onKeyDown?(event: KeyboardEvent<HTMLDivElement>, focused: Row | null): void;
  /** Shown instead of rows when there are none. */
  empty?: ReactNode;
  /** Setting key under which resized column widths are remembered. */
  widthsKey?: string;
  rowClassName?(row: Row): string;
  rowAttributes?(row: Row): Readonly<Record<`data-${string}`, string>>;
  className?: string;
  /** The scrolling element, for callers that move the scroll position. */
  scrollRef?: RefObject<HTMLDivElement | null>;
  /**
   * A row to select, focus and scroll to (a record opened from elsewhere). Each new object is acted
   * on once, as soon as its row is among the rows; the same id asked again needs a new object.
   */
  reveal?: { id: string } | null;
}

const NO_SELECTION: ReadonlySet<string> = new Set();
const NO_ROWS: readonly never[] = [];
const RESIZE_STEP = 10;
const RESIZE_STEP_LARGE = 50;

const isTableRows = <Row,>(rows: readonly Row[] | TableRows<Row>): rows is TableRows<Row> => !Array.isArray(rows);

function columnTemplate<Row>(columns: readonly DataColumn<Row>[], widths: Readonly<Record<string, number>>): string {
  return columns
    .map((column) =>
      column.width === undefined ? `minmax(${column.minWidth ?? DEFAULT_MIN_WIDTH}px, 1fr)` : `${widths[column.id] ?? column.width}px`,
    )
    .join(" ");
}

interface RowEvents<Row> {
  click(row: Row, index: number, event: MouseEvent): void;
  open(row: Row): void;
  menu(row: Row, index: number, event: MouseEvent): void;
}

/** What a row draws of a column; kept as the same list while these are unchanged. */
interface RowColumn<Row> {
  id: string;
  align: "start" | "end" | "center";
  cell: DataColumn<Row>["cell"];
}

const sameRowColumns = <Row,>(a: readonly RowColumn<Row>[], b: readonly RowColumn<Row>[]) =>
  a.length === b.length && a.every((column, i) => column.id === b[i].id && column.align === b[i].align && column.cell === b[i].cell);

interface RowProps<Row> {
  row: Row;
  index: number;
  start: number;
  domId: string;
  selected: boolean;
  focused: boolean;
  columns: readonly RowColumn<Row>[];
  className: string;
  rowAttributes: ((row: Row) => Readonly<Record<string, string>>) | undefined;
  events: RefObject<RowEvents<Row>>;
}

/** One row; drawn again only when its own props change, so a selection change redraws two rows, not all. */
function TableRowInner<Row>({ row, index, start, domId, selected, focused, columns, className, rowAttributes, events }: RowProps<Row>) {
  return (
    <div
      id={domId}
      role="row"
      aria-rowindex={index + 2}
      aria-selected={selected}
      {...rowAttributes?.(row)}
      className={`data-table__row${selected ? " data-table__row--selected" : ""}${focused ? " data-table__row--focused" : ""}${className}`}
      style={{ transform: `translateY(${start}px)` }}
      onClick={(event) => events.current.click(row, index, event)}
      onDoubleClick={() => events.current.open(row)}
      onContextMenu={(event) => events.current.menu(row, index, event)}
    >
      {columns.map((column) => (
        <div key={column.id} role="gridcell" className={`data-table__cell data-table__cell--${column.align}`}>
          {column.cell(row, { selected })}
        </div>
      ))}
    </div>
  );
}
const TableRow = memo(TableRowInner) as <Row>(props: RowProps<Row>) => ReactElement;

interface HeaderProps<Row> {
  columns: readonly DataColumn<Row>[];
  sort: TableSort | null;
  widths: ColumnWidths;
  onSort(column: DataColumn<Row>): void;
}

const columnName = <Row,>(column: DataColumn<Row>) => column.label ?? (typeof column.header === "string" ? column.header : column.id);

function ResizeHandle<Row>({ column, edge, widths }: { column: DataColumn<Row>; edge: "start" | "end"; widths: ColumnWidths }) {
  const width = widths.widths[column.id] ?? column.width ?? 0;
  // A handle on a column's left edge widens it when dragged to the left.
  const sign = edge === "end" ? 1 : -1;
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.stopPropagation();
    const startX = event.clientX;
    const startWidth = width;
    const target = event.currentTarget;
    target.setPointerCapture?.(event.pointerId);
    const widthAt = (x: number) => startWidth + (x - startX) * sign;
    const move = (moved: globalThis.PointerEvent) => widths.setWidth(column.id, widthAt(moved.clientX), false);
    const up = (released: globalThis.PointerEvent) => {
      target.removeEventListener("pointermove", move);
      target.removeEventListener("pointerup", up);
      target.removeEventListener("pointercancel", up);
      widths.setWidth(column.id, widthAt(released.clientX), true);
    };
    target.addEventListener("pointermove", move);
    target.addEventListener("pointerup", up);
    target.addEventListener("pointercancel", up);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.shiftKey ? RESIZE_STEP_LARGE : RESIZE_STEP;
    const change: Record<string, number> = { ArrowRight: step, ArrowUp: step, ArrowLeft: -step, ArrowDown: -step };
    if (event.key === "Home") widths.setWidth(column.id, 0, true);
    else if (event.key === "End") widths.setWidth(column.id, Number.MAX_SAFE_INTEGER, true);
    else if (event.key in change) widths.setWidth(column.id, width + change[event.key], true);
    else return;
    event.preventDefault();
    event.stopPropagation();
  };
  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={columnName(column)}
      aria-valuenow={width}
      aria-valuemin={column.minWidth ?? DEFAULT_MIN_WIDTH}
      aria-valuemax={column.maxWidth}
      tabIndex={0}
      className={`data-table__resize data-table__resize--${edge}`}
      onPointerDown={onPointerDown}
      onKeyDown={onKeyDown}
      onDoubleClick={() => column.width !== undefined && widths.setWidth(column.id, column.width, true)}
      onClick={(event) => event.stopPropagation()}
    />
  );
}

function TableHeader<Row>({ columns, sort, widths, onSort }: HeaderProps<Row>) {
  const flexible = columns.findIndex((column) => column.width === undefined);
  return (
    <div role="rowgroup" className="data-table__head">
      <div role="row" aria-rowindex={1} className="data-table__row data-table__row--head">
        {columns.map((column, index) => {
          const sorted = sort !== null && sort.key === column.id ? sort.direction : null;
          const resizable = column.width !== undefined && column.resizable !== false;
          return (
            <div
              key={column.id}
              role="columnheader"
              aria-sort={column.sortKey === undefined ? undefined : (sorted ?? "none")}
              className={`data-table__header data-table__cell--${column.align ?? "start"}`}
            >
              {column.sortKey === undefined ? (
                column.header
              ) : (
                <button
                  type="button"
                  className="data-table__sort"
                  onClick={() => onSort(column)}
                  onKeyDown={(event) => {
                    // Handled here rather than left to the button's own activation, so the key
                    // sorts the same in every engine and never reaches the rows.
                    if (event.key !== "Enter" && event.key !== " ") return;
                    event.preventDefault();
                    onSort(column);
                  }}
                >
                  <span className="data-table__sort-label">{column.header}</span>
                  <span className="data-table__sort-mark" aria-hidden="true">
                    {sorted === "ascending" ? "▲" : sorted === "descending" ? "▼" : ""}
                  </span>
                </button>
              )}
              {resizable && <ResizeHandle column={column} widths={widths} edge={flexible >= 0 && index > flexible ? "start" : "end"} />}
            </div>
          );
        })}
      </div>
    </div>
  );
}

/**
 * A virtualised table: only the rows in sight are in the page, so 50,000 rows scroll, sort and
 * filter freely. Sort by header (click, Enter), select with click, Shift (range), Ctrl (toggle)
 * and Ctrl+A, move with the arrows, Home, End and the page keys, open with Enter or a
 * double-click; fixed columns resize by dragging or with the arrow keys on their handle.
 */
export function DataTable<Row>(props: DataTableProps<Row>) {
  const { columns, getRowId, label, rowHeight = 34, empty, rowClassName, rowAttributes } = props;
  const tableId = useId();

  // Sort: given with the rows, controlled, or the table's own.
  const [ownSort, setOwnSort] = useState<TableSort | null>(props.defaultSort ?? null);
  const prepared = isTableRows(props.rows) ? props.rows : null;
  const sort = prepared !== null ? prepared.sort : props.sort !== undefined ? props.sort : ownSort;
  const sortKeys = useMemo(() => Object.fromEntries(columns.map((column) => [column.id, column.sortKey])), [columns]);
  const own = useTableRows<Row>(prepared === null ? (props.rows as readonly Row[]) : NO_ROWS, {
    sortKeys,
    sort: prepared === null ? sort : null,
    filter: props.filter,
    group: props.group,
  });
  const shown = prepared !== null ? prepared.rows : own.rows;

  // Selection: controlled or the table's own; anchor and focus are always the table's.
  const [ownSelection, setOwnSelection] = useState<ReadonlySet<string>>(NO_SELECTION);
  const selection = props.selection ?? ownSelection;
  const [cursor, setCursor] = useState<{ anchor: string | null; focus: string | null; hint: number }>({ anchor: null, focus: null, hint: -1 });

  const scroller = useRef<HTMLDivElement | null>(null);
  const setScroller = useCallback(
    (element: HTMLDivElement | null) => {
      scroller.current = element;
      if (props.scrollRef) props.scrollRef.current = element;
    },
    [props.scrollRef],
  );
  const virtualizer = useVirtualizer({
    count: shown.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => rowHeight,
    overscan: 10,
  });

  // A new header (a select-all box counting the selection) must not redraw every row.
  const rowColumnsSeen = useRef<readonly RowColumn<Row>[]>([]);
  const rowColumns = useMemo(() => {
    const next = columns.map((column) => ({ id: column.id, align: column.align ?? "start", cell: column.cell }));
    if (!sameRowColumns(next, rowColumnsSeen.current)) rowColumnsSeen.current = next;
    return rowColumnsSeen.current;
  }, [columns]);

  const widths = useColumnWidths(columns, props.widthsKey);
  const template = columnTemplate(columns, widths.widths);

  // Finding a row by id is a lookup in the rows' order: first where it was last seen.
  const ids: RowIds = useMemo(() => {
    let index: Map<string, number> | null = null;
    return {
      count: shown.length,
      idAt: (at) => getRowId(shown[at]),
      indexOf: (id) => {
        index ??= new Map(shown.map((row, at) => [getRowId(row), at]));
        return index.get(id) ?? -1;
      },
    };
  }, [shown, getRowId]);
  const focusIndex = (): number => {
    if (cursor.focus === null) return -1;
    if (cursor.hint >= 0 && cursor.hint < shown.length && getRowId(shown[cursor.hint]) === cursor.focus) return cursor.hint;
    return ids.indexOf(cursor.focus);
  };

  const apply = (gesture: SelectGesture) => {
    const before: TableSelection = { selection, anchor: cursor.anchor, focus: cursor.focus };
    const after = nextSelection(before, gesture, ids);
    const hint = gesture.kind === "click" || gesture.kind === "move" ? gesture.index : cursor.hint;
    setCursor({ anchor: after.anchor, focus: after.focus, hint });
    if (after.selection !== selection) {
      if (props.selection === undefined) setOwnSelection(after.selection);
      props.onSelectionChange?.(after.selection);
    }
  };

  const events = useRef<RowEvents<Row>>({ click: () => {}, open: () => {}, menu: () => {} });
  events.current = {
    click(row, index, event) {
      apply({ kind: "click", index, shift: event.shiftKey, toggle: event.ctrlKey || event.metaKey });
      props.onRowClick?.(row, event);
    },
    open(row) {
      props.onOpen?.(row);
    },
    menu(row, index, event) {
      if (props.onContextMenu === undefined) return;
      event.preventDefault();
      setCursor((current) => ({ ...current, focus: getRowId(row), hint: index }));
      props.onContextMenu(row, event);
    },
  };

  const revealed = useRef<{ id: string } | null>(null);
  const grid = useRef<HTMLDivElement>(null);
  const reveal = props.reveal ?? null;
  useEffect(() => {
    if (reveal === null || reveal === revealed.current) return;
    const index = ids.indexOf(reveal.id);
    if (index < 0) return;
    revealed.current = reveal;
    const only: ReadonlySet<string> = new Set([reveal.id]);
    setCursor({ anchor: reveal.id, focus: reveal.id, hint: index });
    if (props.selection === undefined) setOwnSelection(only);
    props.onSelectionChange?.(only);
    virtualizer.scrollToIndex(index, { align: "center" });
    grid.current?.focus({ preventScroll: true });
  });

  const onSort = (column: DataColumn<Row>) => {
    const next = nextSort(sort, column.id, column.firstDirection ?? "ascending");
    if (prepared === null && props.sort === undefined) setOwnSort(next);
    props.onSortChange?.(next);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    // Keys meant for a header button, a resize handle or a control inside a cell stay there.
    if (event.target !== event.currentTarget) return;
    const at = focusIndex();
    props.onKeyDown?.(event, at < 0 ? null : shown[at]);
    if (event.defaultPrevented || shown.length === 0) return;
    const command = event.ctrlKey || event.metaKey;
    const page = Math.max(1, Math.floor((scroller.current?.clientHeight ?? 0) / rowHeight) - 1);
    const index = moveTarget(event.key, at, shown.length, { rowStep: 1, page });
    if (index !== null) {
      apply({ kind: "move", index, shift: event.shiftKey, toggle: command });
      virtualizer.scrollToIndex(index, { align: "auto" });
    } else if (event.key === "Enter" && at >= 0) {
      props.onOpen?.(shown[at]);
    } else if (command && (event.key === "a" || event.key === "A")) {
      apply({ kind: "all" });
    } else if (command && event.key === " ") {
      apply({ kind: "toggleFocused" });
    } else {
      return;
    }
    event.preventDefault();
  };

  const at = focusIndex();
  const items = virtualizer.getVirtualItems();
  return (
    <div
      ref={grid}
      role="grid"
      aria-label={label}
      aria-rowcount={shown.length + 1}
      aria-colcount={columns.length}
      aria-multiselectable="true"
      aria-activedescendant={at >= 0 && items.some((item) => item.index === at) ? `${tableId}-row-${at}` : undefined}
      tabIndex={0}
      className={`data-table${props.className ? ` ${props.className}` : ""}`}
      style={{ "--data-table-columns": template, "--data-table-row": `${rowHeight}px` } as CSSProperties}
      onKeyDown={onKeyDown}
    >
      <TableHeader columns={columns} sort={sort} widths={widths} onSort={onSort} />
      <div ref={setScroller} role="rowgroup" className="data-table__body">
        {shown.length === 0 ? (
          <div className="data-table__empty">{empty}</div>
        ) : (
          <div className="data-table__spacer" style={{ height: virtualizer.getTotalSize() }}>
            {items.map((item) => {
              const row = shown[item.index];
              const id = getRowId(row);
              return (
                <TableRow
                  key={id}
                  row={row}
                  index={item.index}
                  start={item.start}
                  domId={`${tableId}-row-${item.index}`}
                  selected={selection.has(id)}
                  focused={item.index === at}
                  columns={rowColumns}
                  className={rowClassName ? ` ${rowClassName(row)}` : ""}
                  rowAttributes={rowAttributes}
                  events={events}
                />
              );
            })}
          </div>
        )}
      </div>
    </div>
  );
}
