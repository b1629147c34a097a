import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, knownSetting, setSetting } from "../data/settings";

export interface ColumnLimits {
  id: string;
  /** Absent for the column that takes the remaining room. */
  width?: number;
  minWidth?: number;
  maxWidth?: number;
}

export const DEFAULT_MIN_WIDTH = 48;
const DEFAULT_MAX_WIDTH = 800;

export function clampColumnWidth(column: ColumnLimits, value: number): number {
  const min = column.minWidth ?? DEFAULT_MIN_WIDTH;
  const max = column.maxWidth ?? DEFAULT_MAX_WIDTH;
  return Math.min(max, Math.max(min, Math.round(value)));
}

const initialWidths = (columns: readonly ColumnLimits[]) =>
  Object.fromEntries(columns.filter((column) => column.width !== undefined).map((column) => [column.id, column.width as number]));

/** `widths` with the stored widths of fixed columns laid over, each clamped to its column. */
function withStoredWidths(widths: Readonly<Record<string, number>>, columns: readonly ColumnLimits[], stored: unknown): Record<string, number> {
  if (stored === null || typeof stored !== "object") return { ...widths };
  const next = { ...widths };
  for (const column of columns) {
    const value = (stored as Record<string, unknown>)[column.id];
    if (column.width !== undefined && typeof value === "number" && Number.isFinite(value)) {
      next[column.id] = clampColumnWidth(column, value);
    }
  }
  return next;
}

function sameWidths(a: Readonly<Record<string, number>>, b: Readonly<Record<string, number>>): boolean {
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((key) => a[key] === b[key]);
}

export interface ColumnWidths {
  widths: Readonly<Record<string, number>>;
  /** Shows the width; `store` writes all widths under the table's key (at the end of a drag). */
  setWidth(id: string, value: number, store: boolean): void;
}

/**
 * The widths of a table's fixed columns, remembered under `settingKey` when one is given. A
 * stored width is clamped to its column's limits; unknown or non-number entries are ignored.
 */
export function useColumnWidths(columns: readonly ColumnLimits[], settingKey?: string): ColumnWidths {
  // Widths the run already holds are drawn from the first render, not a frame after it.
  const [widths, setWidths] = useState<Record<string, number>>(() => {
    const known = settingKey === undefined ? undefined : knownSetting<unknown>(settingKey, null);
    return known === undefined ? initialWidths(columns) : withStoredWidths(initialWidths(columns), columns, known.value);
  });
  const current = useRef(widths);
  const columnsNow = useRef(columns);
  useEffect(() => {
    columnsNow.current = columns;
  });

  useEffect(() => {
    if (settingKey === undefined) return;
    let shown = true;
    void getSetting<unknown>(settingKey, null).then((stored) => {
      if (!shown) return;
      const next = withStoredWidths(current.current, columnsNow.current, stored);
      if (sameWidths(next, current.current)) return;
      current.current = next;
      setWidths(next);
    });
    return () => {
      shown = false;
    };
  }, [settingKey]);

  const setWidth = useCallback(
    (id: string, value: number, store: boolean) => {
      const column = columnsNow.current.find((candidate) => candidate.id === id);
      if (column === undefined || column.width === undefined) return;
      const next = { ...current.current, [id]: clampColumnWidth(column, value) };
      current.current = next;
      setWidths(next);
      if (store && settingKey !== undefined) void setSetting(settingKey, next);
    },
    [settingKey],
  );

  return { widths, setWidth };
}
