import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { startBackendRun } from "../test/backendRuns";
import type { ColumnLimits } from "./useColumnWidths";

const COLUMNS: readonly ColumnLimits[] = [{ id: "name" }, { id: "size", width: 90, minWidth: 60, maxWidth: 200 }, { id: "when", width: 150 }];

describe("stored column widths the run already holds", () => {
  it.each([
    ["kept widths", { size: 120, when: 180 }, { size: 120, when: 180 }],
    ["clamped to the column's limits", { size: 999, when: 180 }, { size: 200, when: 180 }],
    ["unknown columns and non-numbers ignored", { size: "wide", name: 300, other: 5 }, { size: 90, when: 150 }],
  ])("%s: drawn from the first render, and the read after it draws nothing again", async (_, stored, shown) => {
    const run = await startBackendRun("plain", { "setting.table.widths": stored });
    await run.settings.getSetting("table.widths", null);
    const { useColumnWidths } = await import("./useColumnWidths");
    const renders: Array<Readonly<Record<string, number>>> = [];
    renderHook(() => renders.push(useColumnWidths(COLUMNS, "table.widths").widths));
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(renders).toEqual([shown]);
  });
});
