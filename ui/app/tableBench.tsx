// A measuring stand for bench/data_table.mjs, installed only while the web view is driven by
// automation: the kit's DataTable and a bare virtualised list over the same rows, each mounted
// over the app in turn, with handles to give them rows, a sort, a filter and a scroll position.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useMemo, useRef, useState } from "react";
import { createRoot } from "react-dom/client";
import type { Root } from "react-dom/client";
import type { DataColumn } from "../kit/DataTable";
import { DataTable } from "../kit/DataTable";
import type { TableSort } from "../kit/tableRows";
import { containsIgnoringCase } from "../search/fold";

export interface BenchRow {
  id: string;
  name: string;
  size: number;
  modified: number;
  ext: string;
}

type Kind = "table" | "bare";

interface StandState {
  rows: readonly BenchRow[];
  sort: TableSort | null;
  query: string;
}

export interface TableBench {
  /** Rows named in a scrambled order, so a sort has work to do. */
  makeRows(count: number): BenchRow[];
  /** Mounts a stand with no rows; any earlier stand is removed. */
  mount(kind: Kind): void;
  setRows(rows: readonly BenchRow[]): void;
  setSort(sort: TableSort | null): void;
  setQuery(query: string): void;
  scroller(): HTMLElement | null;
  unmount(): void;
}

declare global {
  interface Window {
    korvaneTableBench?: TableBench;
    /** Set by the start-up benchmark's observer before the app runs, to have the stand installed. */
    korvaneBenchStand?: boolean;
  }
}

const ROW_HEIGHT = 34;
const WORDS = ["Invoice", "report", "Báo cáo", "contract", "Photo", "budget", "notes", "Đơn hàng", "plan", "Quote", "summary", "draft", "scan"];
const EXTENSIONS = ["pdf", "docx", "xlsx", "csv", "png", "jpg", "txt", "md", "zip", "json"];
const collator = new Intl.Collator("en");

const COLUMNS: readonly DataColumn<BenchRow>[] = [
  { id: "name", header: "Name", minWidth: 160, cell: (row) => row.name, sortKey: (row) => row.name },
  { id: "ext", header: "Type", width: 70, cell: (row) => row.ext, sortKey: (row) => row.ext },
  { id: "size", header: "Size", width: 90, align: "end", cell: (row) => String(row.size), sortKey: (row) => row.size, firstDirection: "descending" },
  { id: "modified", header: "Modified", width: 150, cell: (row) => String(row.modified), sortKey: (row) => row.modified, firstDirection: "descending" },
];

const idOf = (row: BenchRow) => row.id;
const matcher = (query: string) => {
  if (query === "") return undefined;
  const named = containsIgnoringCase(query);
  return (row: BenchRow) => named(row.name);
};

function TableStand({ state, scrollRef }: { state: StandState; scrollRef: { current: HTMLDivElement | null } }) {
  const filter = useMemo(() => matcher(state.query), [state.query]);
  return (
    <DataTable<BenchRow>
      label="Bench"
      rows={state.rows}
      columns={COLUMNS}
      getRowId={idOf}
      sort={state.sort}
      filter={filter}
      rowHeight={ROW_HEIGHT}
      scrollRef={scrollRef}
    />
  );
}

/** What a list needs at the least: sorted, filtered, and only the rows in sight in the page. */
function BareStand({ state, scrollRef }: { state: StandState; scrollRef: { current: HTMLDivElement | null } }) {
  const sorted = useMemo(() => {
    const sort = state.sort;
    if (sort === null) return state.rows;
    const sign = sort.direction === "ascending" ? 1 : -1;
    const key = sort.key as keyof BenchRow;
    return [...state.rows].sort((a, b) => {
      const x = a[key];
      const y = b[key];
      return sign * (typeof x === "number" && typeof y === "number" ? x - y : collator.compare(String(x), String(y)));
    });
  }, [state.rows, state.sort]);
  const shown = useMemo(() => {
    const filter = matcher(state.query);
    return filter === undefined ? sorted : sorted.filter(filter);
  }, [sorted, state.query]);
  const virtualizer = useVirtualizer({ count: shown.length, getScrollElement: () => scrollRef.current, estimateSize: () => ROW_HEIGHT, overscan: 10 });
  return (
    <div ref={(element) => void (scrollRef.current = element)} style={{ height: "100%", overflow: "auto" }}>
      <div style={{ position: "relative", height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const row = shown[item.index];
          return (
            <div
              key={row.id}
              aria-rowindex={item.index + 2}
              style={{ position: "absolute", top: 0, left: 0, right: 0, height: ROW_HEIGHT, transform: `translateY(${item.start}px)`, display: "grid", gridTemplateColumns: "1fr 70px 90px 150px" }}
            >
              <span>{row.name}</span>
              <span>{row.ext}</span>
              <span>{row.size}</span>
              <span>{row.modified}</span>
            </div>
          );
        })}
      </div>
    </div>
  );
}

function Stand({ kind, handle }: { kind: Kind; handle: { set?: (change: Partial<StandState>) => void; scroller: { current: HTMLDivElement | null } } }) {
  const [state, setState] = useState<StandState>({ rows: [], sort: null, query: "" });
  const scrollRef = useRef<HTMLDivElement | null>(null);
  handle.set = (change) => setState((current) => ({ ...current, ...change }));
  handle.scroller = scrollRef;
  return kind === "table" ? <TableStand state={state} scrollRef={scrollRef} /> : <BareStand state={state} scrollRef={scrollRef} />;
}

export function installTableBench(): void {
  let root: Root | null = null;
  let host: HTMLElement | null = null;
  const handle: { set?: (change: Partial<StandState>) => void; scroller: { current: HTMLDivElement | null } } = { scroller: { current: null } };
  const unmount = () => {
    root?.unmount();
    host?.remove();
    root = null;
    host = null;
  };
  window.korvaneTableBench = {
    makeRows(count) {
      return Array.from({ length: count }, (_, i) => {
        const scrambled = (i * 7919) % count;
        const ext = EXTENSIONS[scrambled % EXTENSIONS.length];
        return { id: `row-${i}`, name: `${WORDS[scrambled % WORDS.length]} ${scrambled}.${ext}`, size: (scrambled * 131) % 100_000, modified: 1_700_000_000 + ((scrambled * 977) % 5_000_000), ext };
      });
    },
    mount(kind) {
      unmount();
      host = document.createElement("div");
      host.id = "table-bench";
      host.style.cssText = "position:fixed;inset:40px 40px 40px 300px;z-index:1000;display:flex;flex-direction:column;background:var(--panel)";
      document.body.append(host);
      root = createRoot(host);
      root.render(<Stand kind={kind} handle={handle} />);
    },
    setRows: (rows) => handle.set?.({ rows }),
    setSort: (sort) => handle.set?.({ sort }),
    setQuery: (query) => handle.set?.({ query }),
    scroller: () => handle.scroller.current,
    unmount,
  };
}
