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
  const last = shown.length - 1;
  const move = (index: number): ListKeyCommand => ({ kind: "move", index: Math.min(last, Math.max(0, index)), extend: press.shiftKey });
  const command = press.ctrlKey || press.metaKey;
  switch (press.key) {
    case "ArrowDown":
      return move(at < 0 ? 0 : at + rowStep);
    case "ArrowUp":
      if (press.altKey) return { kind: "goUp" };
      return move(at < 0 ? 0 : at - rowStep);
    case "ArrowRight":
      return rowStep > 1 ? move(at + 1) : null;
    case "ArrowLeft":
      return rowStep > 1 ? move(Math.max(0, at - 1)) : null;
    case "Home":
      return move(0);
    case "End":
      return move(last);
    case "PageDown":
      return move(at + rowStep * 10);
    case "PageUp":
      return move(at - rowStep * 10);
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
