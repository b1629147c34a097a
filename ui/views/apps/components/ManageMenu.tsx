import type { KeyboardEvent } from "react";
import { useRef } from "react";
import { useAppsText } from "../hooks/useAppsText";
import { useOutsidePress } from "../hooks/useOutsidePress";
import { Icon } from "../../../kit/Icon";

interface ManageMenuProps {
  open: boolean;
  onToggle: () => void;
  onClose: () => void;
  onDisable: () => void;
}

/** The "Manage" control of an enabled app: a menu to keep it on or turn it off. */
export function ManageMenu({ open, onToggle, onClose, onDisable }: ManageMenuProps) {
  const text = useAppsText();
  const area = useRef<HTMLDivElement>(null);
  useOutsidePress(area, open, onClose);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Escape" && open) {
      event.stopPropagation();
      onClose();
    }
  };
  return (
    <div className="manage" ref={area} onKeyDown={onKeyDown}>
      <button
        type="button"
        className="manage__button"
        title={text("apps.manage.title")}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={onToggle}
      >
        {text("apps.manage")}
        <Icon name="dots" size={14} />
      </button>
      {open && (
        <div className="manage__menu" role="menu">
          <button type="button" role="menuitemradio" aria-checked="true" className="manage__item on" onClick={onClose}>
            <Icon name="check" size={14} />
            {text("apps.enabled")}
          </button>
          <button
            type="button"
            role="menuitemradio"
            aria-checked="false"
            className="manage__item manage__item--danger"
            onClick={() => {
              onDisable();
              onClose();
            }}
          >
            <span className="manage__spacer" aria-hidden="true" />
            {text("apps.disable")}
          </button>
        </div>
      )}
    </div>
  );
}
