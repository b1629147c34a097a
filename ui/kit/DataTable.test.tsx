import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { useState } from "react";
import type { DataColumn, DataTableProps } from "./DataTable";
import { DataTable } from "./DataTable";
import type { TableSort } from "./tableRows";

interface Item {
  id: string;
  name: string;
  size: number;
}

const ITEMS: readonly Item[] = ["a", "b", "c", "d", "e", "f", "g", "h"].map((id, i) => ({ id, name: `item ${id}`, size: (i * 37) % 11 }));

const COLUMNS: readonly DataColumn<Item>[] = [
  { id: "name", header: "Name", cell: (item) => item.name, sortKey: (item) => item.name },
  { id: "size", header: "Size", width: 90, minWidth: 60, maxWidth: 200, align: "end", cell: (item) => String(item.size), sortKey: (item) => item.size, firstDirection: "descending" },
];

const idOf = (item: Item) => item.id;

// The scroller is 170 px high: five rows of 34 px are in sight, so a page is four rows.
beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => 170 });
  Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => 600 });
});
afterEach(() => {
  cleanup();
  localStorage.clear();
});

function renderTable(props: Partial<DataTableProps<Item>> = {}) {
  const changes: string[][] = [];
  const onOpen = vi.fn();
  render(
    <DataTable<Item>
      label="Items"
      rows={ITEMS}
      columns={COLUMNS}
      getRowId={idOf}
      onSelectionChange={(selection) => changes.push([...selection].sort())}
      onOpen={onOpen}
      {...props}
    />,
  );
  const grid = screen.getByRole("grid", { name: "Items" });
  const row = (id: string) => {
    const found = grid.querySelector<HTMLElement>(`[role="row"][data-id="${id}"]`);
    if (!found) throw new Error(`row ${id} is not in the page`);
    return found;
  };
  const selected = () => changes.at(-1) ?? [];
  return { grid, row, changes, selected, onOpen };
}

const withIds = { rowAttributes: (item: Item) => ({ "data-id": item.id }) };

type Step =
  | [kind: "click", id: string, keys?: { shiftKey?: boolean; ctrlKey?: boolean; metaKey?: boolean }]
  | [kind: "key", key: string, keys?: { shiftKey?: boolean; ctrlKey?: boolean }];

describe("selection", () => {
  it.each<[string, Step[], string[]]>([
    ["a click selects that row alone", [["click", "b"], ["click", "d"]], ["d"]],
    ["Ctrl adds a row", [["click", "b"], ["click", "d", { ctrlKey: true }]], ["b", "d"]],
    ["Cmd adds a row too", [["click", "b"], ["click", "d", { metaKey: true }]], ["b", "d"]],
    ["Ctrl on a selected row takes it out", [["click", "b"], ["click", "b", { ctrlKey: true }]], []],
    ["Shift selects the range from the last click", [["click", "b"], ["click", "e", { shiftKey: true }]], ["b", "c", "d", "e"]],
    ["Shift works upwards", [["click", "e"], ["click", "b", { shiftKey: true }]], ["b", "c", "d", "e"]],
    ["a second Shift click keeps the anchor", [["click", "c"], ["click", "e", { shiftKey: true }], ["click", "a", { shiftKey: true }]], ["a", "b", "c"]],
    ["Ctrl+Shift adds the range to the selection", [["click", "a"], ["click", "e", { ctrlKey: true }], ["click", "g", { ctrlKey: true, shiftKey: true }]], ["a", "e", "f", "g"]],
    ["Ctrl+A selects every row", [["click", "c"], ["key", "a", { ctrlKey: true }]], ["a", "b", "c", "d", "e", "f", "g", "h"]],
    ["Down with nothing focused starts at the first row", [["key", "ArrowDown"]], ["a"]],
    ["Down and Up move the selection", [["key", "ArrowDown"], ["key", "ArrowDown"], ["key", "ArrowDown"], ["key", "ArrowUp"]], ["b"]],
    ["Up stops at the first row", [["click", "a"], ["key", "ArrowUp"]], ["a"]],
    ["Shift+Down extends from the anchor", [["click", "c"], ["key", "ArrowDown", { shiftKey: true }], ["key", "ArrowDown", { shiftKey: true }]], ["c", "d", "e"]],
    ["Shift+Up after Shift+Down shrinks the range", [["click", "c"], ["key", "ArrowDown", { shiftKey: true }], ["key", "ArrowDown", { shiftKey: true }], ["key", "ArrowUp", { shiftKey: true }]], ["c", "d"]],
    ["Ctrl moves the focus only; Ctrl+Space toggles the focused row", [["click", "c"], ["key", "ArrowDown", { ctrlKey: true }], ["key", "ArrowDown", { ctrlKey: true }], ["key", " ", { ctrlKey: true }]], ["c", "e"]],
    ["End and Home", [["click", "c"], ["key", "End"]], ["h"]],
    ["Home after End", [["key", "End"], ["key", "Home"]], ["a"]],
    ["Shift+End selects to the last row", [["click", "f"], ["key", "End", { shiftKey: true }]], ["f", "g", "h"]],
    ["PageDown moves a page less one row", [["click", "a"], ["key", "PageDown"]], ["e"]],
    ["PageUp stops at the first row", [["click", "c"], ["key", "PageUp"]], ["a"]],
    ["PageDown stops at the last row", [["click", "f"], ["key", "PageDown"]], ["h"]],
  ])("%s", (_, steps, expected) => {
    const table = renderTable(withIds);
    for (const step of steps) {
      if (step[0] === "click") fireEvent.click(table.row(step[1]), step[2]);
      else fireEvent.keyDown(table.grid, { key: step[1], ...step[2] });
    }
    expect(table.selected()).toEqual(expected);
    for (const item of ITEMS) {
      const row = table.grid.querySelector(`[data-id="${item.id}"]`);
      if (row) expect(row.getAttribute("aria-selected")).toBe(String(expected.includes(item.id)));
    }
  });

  it("the focused row is marked, named as the active row, and opened by Enter or a double-click", () => {
    const table = renderTable(withIds);
    fireEvent.keyDown(table.grid, { key: "ArrowDown" });
    fireEvent.keyDown(table.grid, { key: "ArrowDown" });
    const focused = table.row("b");
    expect(focused.className).toContain("data-table__row--focused");
    expect(table.grid.getAttribute("aria-activedescendant")).toBe(focused.id);
    expect(focused.getAttribute("aria-rowindex")).toBe("3");
    fireEvent.keyDown(table.grid, { key: "Enter" });
    expect(table.onOpen).toHaveBeenLastCalledWith(ITEMS[1]);
    fireEvent.doubleClick(table.row("e"));
    expect(table.onOpen).toHaveBeenLastCalledWith(ITEMS[4]);
  });

  it("keys meant for a control inside a cell stay there", () => {
    const columns: DataColumn<Item>[] = [{ id: "box", header: "Pick", width: 60, cell: (item, state) => <input type="checkbox" aria-label={item.name} checked={state.selected} readOnly /> }, ...COLUMNS];
    const table = renderTable({ ...withIds, columns });
    fireEvent.keyDown(within(table.row("a")).getByLabelText("item a"), { key: "ArrowDown" });
    expect(table.changes).toEqual([]);
    fireEvent.click(table.row("c"));
    expect((within(table.row("c")).getByLabelText("item c") as HTMLInputElement).checked).toBe(true);
  });

  it("a caller's key handler can take a key before the table", () => {
    const onKeyDown = vi.fn((event: { key: string; preventDefault(): void }, focused: Item | null) => {
      if (event.key === "Delete" || (event.key === "ArrowDown" && focused?.id === "b")) event.preventDefault();
    });
    const table = renderTable({ ...withIds, onKeyDown });
    fireEvent.click(table.row("b"));
    fireEvent.keyDown(table.grid, { key: "ArrowDown" });
    expect(table.selected()).toEqual(["b"]);
    fireEvent.keyDown(table.grid, { key: "Delete" });
    expect(onKeyDown).toHaveBeenLastCalledWith(expect.objectContaining({ key: "Delete" }), ITEMS[1]);
  });

  it("a controlled selection is what the rows show", () => {
    function Controlled() {
      const [selection, setSelection] = useState<ReadonlySet<string>>(new Set(["c"]));
      return (
        <DataTable<Item> label="Items" rows={ITEMS} columns={COLUMNS} getRowId={idOf} selection={selection} onSelectionChange={(next) => setSelection(new Set([...next, "h"]))} {...withIds} />
      );
    }
    render(<Controlled />);
    const grid = screen.getByRole("grid");
    expect(grid.querySelector('[data-id="c"]')?.getAttribute("aria-selected")).toBe("true");
    fireEvent.click(grid.querySelector('[data-id="a"]')!);
    expect(Array.from(grid.querySelectorAll('[aria-selected="true"]')).map((row) => row.getAttribute("data-id"))).toEqual(["a", "h"]);
  });
});

describe("revealing a row", () => {
  it("selects, focuses and scrolls to the row once per request, and waits for a row not yet shown", () => {
    const rows = Array.from({ length: 500 }, (_, i) => ({ id: `r${i}`, name: `row ${i}`, size: i }));
    const changes: string[][] = [];
    function Revealing({ shown, reveal }: { shown: number; reveal: { id: string } | null }) {
      const onSelectionChange = (next: ReadonlySet<string>) => changes.push([...next]);
      return <DataTable<Item> label="Items" rows={rows.slice(0, shown)} columns={COLUMNS} getRowId={idOf} reveal={reveal} onSelectionChange={onSelectionChange} {...withIds} />;
    }
    const first = { id: "r420" };
    const { rerender } = render(<Revealing shown={100} reveal={first} />);
    const grid = screen.getByRole("grid");
    expect(changes).toEqual([]);
    rerender(<Revealing shown={500} reveal={first} />);
    expect(changes).toEqual([["r420"]]);
    expect(document.activeElement).toBe(grid);
    // The focus is on the revealed row: the arrows go on from it.
    fireEvent.keyDown(grid, { key: "ArrowDown" });
    expect(changes.at(-1)).toEqual(["r421"]);
    // The same request drawn again does not pull the selection back; a new one does.
    rerender(<Revealing shown={500} reveal={first} />);
    expect(changes.at(-1)).toEqual(["r421"]);
    rerender(<Revealing shown={500} reveal={{ id: "r420" }} />);
    expect(changes.at(-1)).toEqual(["r420"]);
  });
});

describe("sorting", () => {
  const shownNames = (grid: HTMLElement) => Array.from(grid.querySelectorAll('[role="row"][data-id]')).map((row) => row.getAttribute("data-id"));
  const header = (name: string) => screen.getByRole("columnheader", { name: new RegExp(name) });

  it("a header click sorts by the column's first direction, a second click turns it round", () => {
    const table = renderTable({ ...withIds, rows: [ITEMS[2], ITEMS[0], ITEMS[1]] });
    expect(shownNames(table.grid)).toEqual(["c", "a", "b"]);
    expect(header("Name").getAttribute("aria-sort")).toBe("none");
    fireEvent.click(within(header("Name")).getByRole("button"));
    expect(shownNames(table.grid)).toEqual(["a", "b", "c"]);
    expect(header("Name").getAttribute("aria-sort")).toBe("ascending");
    fireEvent.click(within(header("Name")).getByRole("button"));
    expect(shownNames(table.grid)).toEqual(["c", "b", "a"]);
    expect(header("Name").getAttribute("aria-sort")).toBe("descending");
    fireEvent.click(within(header("Size")).getByRole("button"));
    expect(header("Size").getAttribute("aria-sort")).toBe("descending");
    expect(header("Name").getAttribute("aria-sort")).toBe("none");
  });

  it.each(["Enter", " "])("the key %j on a header sorts", (key) => {
    const table = renderTable({ ...withIds, rows: [ITEMS[2], ITEMS[0], ITEMS[1]] });
    fireEvent.keyDown(within(header("Name")).getByRole("button"), { key });
    expect(shownNames(table.grid)).toEqual(["a", "b", "c"]);
    expect(table.changes).toEqual([]);
  });

  it("a controlled sort shows what it is given and reports clicks", () => {
    const onSortChange = vi.fn();
    const sort: TableSort = { key: "size", direction: "ascending" };
    const table = renderTable({ ...withIds, sort, onSortChange });
    const sizes = Array.from(table.grid.querySelectorAll('[role="row"][data-id]')).map((row) => Number(row.lastElementChild?.textContent));
    expect(sizes).toEqual([...sizes].sort((a, b) => a - b));
    fireEvent.click(within(header("Size")).getByRole("button"));
    expect(onSortChange).toHaveBeenCalledWith({ key: "size", direction: "descending" });
    expect(header("Size").getAttribute("aria-sort")).toBe("ascending");
  });

  it("reads each row's key once per data: turning the direction round or filtering reads none again", () => {
    const sortKey = vi.fn((item: Item) => item.name);
    const columns: DataColumn<Item>[] = [{ ...COLUMNS[0], sortKey }];
    const rows = Array.from({ length: 500 }, (_, i) => ({ id: `r${i}`, name: `n${(i * 7919) % 500}`, size: i }));
    function Filtered({ data, query }: { data: readonly Item[]; query: string }) {
      const [filter] = useState(() => new Map<string, (item: Item) => boolean>());
      if (!filter.has(query)) filter.set(query, (item) => item.name.includes(query));
      return <DataTable<Item> label="Items" rows={data} columns={columns} getRowId={idOf} defaultSort={{ key: "name", direction: "ascending" }} filter={filter.get(query)} />;
    }
    const { rerender } = render(<Filtered data={rows} query="" />);
    expect(sortKey).toHaveBeenCalledTimes(500);
    fireEvent.click(within(header("Name")).getByRole("button"));
    rerender(<Filtered data={rows} query="7" />);
    expect(sortKey).toHaveBeenCalledTimes(500);
    const names = Array.from(screen.getByRole("grid").querySelectorAll('[role="row"] [role="gridcell"]')).map((cell) => cell.textContent ?? "");
    expect(names.length).toBeGreaterThan(0);
    expect(names.every((name) => name.includes("7"))).toBe(true);
    expect(names).toEqual([...names].sort((a, b) => b.localeCompare(a, "en")));
    rerender(<Filtered data={rows.slice(0, 100)} query="7" />);
    expect(sortKey).toHaveBeenCalledTimes(600);
  });

  it("a group keeps its rows first in both directions", () => {
    const rows = [ITEMS[0], ITEMS[1], ITEMS[2], ITEMS[3]];
    const table = renderTable({ ...withIds, rows, group: (item) => (item.id === "c" || item.id === "a" ? 0 : 1), defaultSort: { key: "name", direction: "descending" } });
    expect(shownNames(table.grid)).toEqual(["c", "a", "d", "b"]);
  });
});

describe("columns, size and emptiness", () => {
  const template = (grid: HTMLElement) => grid.style.getPropertyValue("--data-table-columns");

  it("resizes a column with the keys on its handle, within its limits, and remembers the width", async () => {
    const table = renderTable({ widthsKey: "test.table" });
    const handle = screen.getByRole("separator", { name: "Size" });
    expect(handle.getAttribute("aria-valuenow")).toBe("90");
    fireEvent.keyDown(handle, { key: "ArrowRight" });
    expect(handle.getAttribute("aria-valuenow")).toBe("100");
    fireEvent.keyDown(handle, { key: "ArrowRight", shiftKey: true });
    expect(handle.getAttribute("aria-valuenow")).toBe("150");
    expect(template(table.grid)).toBe("minmax(48px, 1fr) 150px");
    fireEvent.keyDown(handle, { key: "Home" });
    expect(handle.getAttribute("aria-valuenow")).toBe("60");
    fireEvent.keyDown(handle, { key: "ArrowLeft" });
    expect(handle.getAttribute("aria-valuenow")).toBe("60");
    fireEvent.keyDown(handle, { key: "End" });
    expect(handle.getAttribute("aria-valuenow")).toBe("200");
    expect(table.changes).toEqual([]);
    cleanup();

    renderTable({ widthsKey: "test.table" });
    await vi.waitFor(() => expect(screen.getByRole("separator", { name: "Size" }).getAttribute("aria-valuenow")).toBe("200"));
    cleanup();
    renderTable({ widthsKey: "another.table" });
    await new Promise((done) => setTimeout(done, 20));
    expect(screen.getByRole("separator", { name: "Size" }).getAttribute("aria-valuenow")).toBe("90");
  });

  it("the column that takes the remaining room has no handle", () => {
    renderTable();
    expect(screen.getAllByRole("separator").map((handle) => handle.getAttribute("aria-label"))).toEqual(["Size"]);
  });

  it("shows the empty slot and no rows when there is nothing to show", () => {
    const table = renderTable({ rows: [], empty: <p>Nothing here</p> });
    expect(within(table.grid).getByText("Nothing here")).toBeTruthy();
    expect(table.grid.getAttribute("aria-rowcount")).toBe("1");
    expect(table.grid.querySelectorAll('[role="row"]')).toHaveLength(1);
    fireEvent.keyDown(table.grid, { key: "ArrowDown" });
    expect(table.changes).toEqual([]);
  });

  it("puts only the rows in sight into the page for 50,000 rows, and End reaches the last", () => {
    const rows = Array.from({ length: 50_000 }, (_, i) => ({ id: `r${i}`, name: `row ${i}`, size: i }));
    const table = renderTable({ ...withIds, rows });
    expect(table.grid.getAttribute("aria-rowcount")).toBe("50001");
    expect(table.grid.querySelectorAll('[role="row"][data-id]').length).toBeLessThan(40);
    fireEvent.keyDown(table.grid, { key: "End" });
    expect(table.selected()).toEqual(["r49999"]);
  });
});
