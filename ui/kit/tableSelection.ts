// How clicks and keys change a table's selection. Rows are named by id; `anchor` is where a
// Shift range starts and `focus` the row the keyboard is on.

export interface TableSelection {
  selection: ReadonlySet<string>;
  anchor: string | null;
  focus: string | null;
}

export type SelectGesture =
  /** A click on a row; `toggle` is Ctrl (or Cmd) held. */
  | { kind: "click"; index: number; shift: boolean; toggle: boolean }
  /** An arrow, Home, End or page key landing on a row; with Ctrl held only the focus moves. */
  | { kind: "move"; index: number; shift: boolean; toggle: boolean }
  /** Ctrl+Space: the focused row in or out. */
  | { kind: "toggleFocused" }
  /** Ctrl+A. */
  | { kind: "all" };

export interface RowIds {
  count: number;
  idAt(index: number): string;
  /** -1 for an id no longer shown. */
  indexOf(id: string): number;
}

function range(ids: RowIds, from: number, to: number, into: Set<string>): Set<string> {
  const [low, high] = from <= to ? [from, to] : [to, from];
  for (let i = low; i <= high; i++) into.add(ids.idAt(i));
  return into;
}

export function nextSelection(state: TableSelection, gesture: SelectGesture, ids: RowIds): TableSelection {
  switch (gesture.kind) {
    case "all": {
      const all = new Set<string>();
      for (let i = 0; i < ids.count; i++) all.add(ids.idAt(i));
      return { ...state, selection: all };
    }
    case "toggleFocused": {
      if (state.focus === null || ids.indexOf(state.focus) < 0) return state;
      const next = new Set(state.selection);
      if (!next.delete(state.focus)) next.add(state.focus);
      return { ...state, selection: next, anchor: state.focus };
    }
    case "click":
    case "move": {
      const id = ids.idAt(gesture.index);
      if (gesture.shift) {
        const anchorIndex = state.anchor === null ? -1 : ids.indexOf(state.anchor);
        const from = anchorIndex < 0 ? gesture.index : anchorIndex;
        const base = gesture.toggle ? new Set(state.selection) : new Set<string>();
        return { selection: range(ids, from, gesture.index, base), anchor: anchorIndex < 0 ? id : state.anchor, focus: id };
      }
      if (gesture.toggle && gesture.kind === "move") return { ...state, focus: id };
      if (gesture.toggle) {
        const next = new Set(state.selection);
        if (!next.delete(id)) next.add(id);
        return { selection: next, anchor: id, focus: id };
      }
      return { selection: new Set([id]), anchor: id, focus: id };
    }
  }
}

export interface MoveSteps {
  /** Rows an up or down key moves: 1 in a list, the cards per row in a grid (where left and right move by one). */
  rowStep: number;
  /** Rows a Page Up or Page Down moves. */
  page: number;
}

/**
 * The row an arrow, Home, End or page key moves to from `at` (-1 for none yet: every key but End
 * lands on the first row), kept within the `count` rows; null for any other key, or for left and
 * right in a list.
 */
export function moveTarget(key: string, at: number, count: number, { rowStep, page }: MoveSteps): number | null {
  if (count === 0) return null;
  const last = count - 1;
  const from = (step: number) => (at < 0 ? 0 : Math.min(last, Math.max(0, at + step)));
  switch (key) {
    case "ArrowDown":
      return from(rowStep);
    case "ArrowUp":
      return from(-rowStep);
    case "ArrowRight":
      return rowStep > 1 ? from(1) : null;
    case "ArrowLeft":
      return rowStep > 1 ? from(-1) : null;
    case "PageDown":
      return from(page);
    case "PageUp":
      return from(-page);
    case "Home":
      return 0;
    case "End":
      return last;
    default:
      return null;
  }
}
