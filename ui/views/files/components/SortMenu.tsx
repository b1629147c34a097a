import { useFilesText } from "../hooks/useFilesText";
import type { SortMode } from "../model/entries";
import { Icon } from "../../../kit/Icon";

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

/** The "Sort" button and its menu; like the context menu, any click or scroll closes it. */
export function SortMenu({ mode, open, onOpenChange, onChange }: SortMenuProps) {
  const text = useFilesText();
  return (
    <div className="sort-menu">
      <button
        type="button"
        className="tool-btn"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={(event) => {
          // The view's close-on-any-click listener must not undo this click.
          event.nativeEvent.stopImmediatePropagation();
          onOpenChange(!open);
        }}
      >
        <Icon name="sort" size={14} />
        {text("files.sort")}
      </button>
      {open && (
        <div className="ctx-menu sort-menu__list" role="menu">
          {MODES.map((item) => (
            <button
              key={item.mode}
              type="button"
              role="menuitemradio"
              aria-checked={mode === item.mode}
              className="ctx-item"
              onClick={() => onChange(item.mode)}
            >
              <span className="ctx-item__mark">{mode === item.mode && <Icon name="check" size={13} />}</span>
              <span className="ctx-item__label">{text(item.key)}</span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
