import { useRef } from "react";
import { Icon } from "../../../kit/Icon";
import { Menu } from "../../../kit/Menu";
import { useFilesText } from "../hooks/useFilesText";
import type { SortMode } from "../model/entries";

const MODES: ReadonlyArray<{ mode: SortMode; key: "files.sort.recent" | "files.sort.name" | "files.sort.size" | "files.sort.type" }> = [
  { mode: 0, key: "files.sort.recent" },
  { mode: 1, key: "files.sort.name" },
  { mode: 2, key: "files.sort.size" },
  { mode: 3, key: "files.sort.type" },
];

interface SortMenuProps {
  mode: SortMode;
  open: boolean;
  onOpenChange(open: boolean): void;
  onChange(mode: SortMode): void;
}

/** The "Sort" button and its menu of orders, the current one checked. */
export function SortMenu({ mode, open, onOpenChange, onChange }: SortMenuProps) {
  const text = useFilesText();
  const button = useRef<HTMLButtonElement>(null);
  return (
    <>
      <button
        ref={button}
        type="button"
        className="tool-btn"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => onOpenChange(!open)}
        onKeyDown={(event) => {
          if (event.key !== "ArrowDown") return;
          event.preventDefault();
          onOpenChange(true);
        }}
      >
        <Icon name="sort" size={14} />
        {text("files.sort")}
      </button>
      {open && (
        <Menu
          label={text("files.sort")}
          anchor={{ element: button, align: "end" }}
          onClose={() => onOpenChange(false)}
          items={MODES.map((item) => ({
            id: String(item.mode),
            label: text(item.key),
            checked: mode === item.mode,
            onSelect: () => onChange(item.mode),
          }))}
        />
      )}
    </>
  );
}
