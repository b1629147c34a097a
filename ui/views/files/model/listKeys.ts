import { moveTarget } from "../../../kit/tableSelection";
import type { DirEntry } from "../../../platform/files";

export type ListKeyCommand =
  | { kind: "move"; index: number; extend: boolean }
  | { kind: "open" }
  | { kind: "trash" }
  | { kind: "rename" }
  | { kind: "selectAll" }
  | { kind: "goUp" };

export interface KeyPress {
  key: string;
  shiftKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

/** Whether a key pressed on `target` types or edits text there, so the view's shortcuts leave it alone. */
export function editsText(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable || target.tagName === "TEXTAREA" || target.tagName === "SELECT") return true;
  if (target.tagName !== "INPUT") return false;
  const type = (target as HTMLInputElement).type;
  return !["checkbox", "radio", "button", "submit", "reset", "range", "color", "file"].includes(type);
}

/**
 * What a key pressed in the list or grid does. `rowStep` is 1 in the list and the cards per row
 * in the grid, where left and right move by one.
 */
export function listKeyCommand(press: KeyPress, shown: readonly DirEntry[], cursor: string | null, rowStep: number): ListKeyCommand | null {
  if (shown.length === 0) return null;
  const at = cursor === null ? -1 : shown.findIndex((entry) => entry.path === cursor);
  if (press.key === "ArrowUp" && press.altKey) return { kind: "goUp" };
  // Moves are the kit's, as in the list's table; a page is ten rows of cards.
  const index = moveTarget(press.key, at, shown.length, { rowStep, page: rowStep * 10 });
  if (index !== null) return { kind: "move", index, extend: press.shiftKey };
  const command = press.ctrlKey || press.metaKey;
  switch (press.key) {
    case "Enter":
      return at < 0 ? null : { kind: "open" };
    case "Backspace":
      return { kind: "goUp" };
    case "Delete":
      return { kind: "trash" };
    case "F2":
      return at < 0 ? null : { kind: "rename" };
    case "a":
    case "A":
      return command ? { kind: "selectAll" } : null;
    default:
      return null;
  }
}
