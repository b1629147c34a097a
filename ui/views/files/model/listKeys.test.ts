import { describe, expect, it } from "vitest";
import type { DirEntry } from "../../../platform/files";
import { listKeyCommand } from "./listKeys";

const shown: DirEntry[] = Array.from({ length: 10 }, (_, i) => ({
  name: `f${i}`,
  path: `/w/f${i}`,
  is_dir: false,
  size: 1,
  modified: 1,
  ext: "",
}));
const press = (key: string, extra: Partial<{ shiftKey: boolean; ctrlKey: boolean; metaKey: boolean; altKey: boolean }> = {}) => ({
  key,
  shiftKey: false,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  ...extra,
});

describe("list keys", () => {
  it.each([
    ["ArrowDown with no cursor starts at the top", press("ArrowDown"), null, 1, { kind: "move", index: 0, extend: false }],
    ["ArrowDown moves one row", press("ArrowDown"), "/w/f3", 1, { kind: "move", index: 4, extend: false }],
    ["ArrowDown in a grid moves a row of cards", press("ArrowDown"), "/w/f3", 4, { kind: "move", index: 7, extend: false }],
    ["ArrowDown stops at the end", press("ArrowDown"), "/w/f8", 4, { kind: "move", index: 9, extend: false }],
    ["ArrowUp with Shift extends", press("ArrowUp", { shiftKey: true }), "/w/f3", 1, { kind: "move", index: 2, extend: true }],
    ["ArrowRight in a grid moves one card", press("ArrowRight"), "/w/f3", 4, { kind: "move", index: 4, extend: false }],
    ["ArrowRight in the list does nothing", press("ArrowRight"), "/w/f3", 1, null],
    ["End goes to the last entry", press("End"), "/w/f3", 1, { kind: "move", index: 9, extend: false }],
    ["Alt+ArrowUp goes to the parent folder", press("ArrowUp", { altKey: true }), "/w/f3", 1, { kind: "goUp" }],
    ["Enter opens the entry under the cursor", press("Enter"), "/w/f3", 1, { kind: "open" }],
    ["Enter with no cursor does nothing", press("Enter"), null, 1, null],
    ["F2 renames the entry under the cursor", press("F2"), "/w/f3", 1, { kind: "rename" }],
    ["Delete asks to trash", press("Delete"), null, 1, { kind: "trash" }],
    ["Ctrl+A selects all", press("a", { ctrlKey: true }), null, 1, { kind: "selectAll" }],
    ["a alone is just a letter", press("a"), null, 1, null],
  ] as const)("%s", (_, key, cursor, step, command) => {
    expect(listKeyCommand(key, shown, cursor, step)).toEqual(command);
  });

  it("does nothing in an empty folder", () => {
    expect(listKeyCommand(press("ArrowDown"), [], null, 1)).toBeNull();
  });
});
