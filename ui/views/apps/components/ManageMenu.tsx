import { useRef } from "react";
import { Icon } from "../../../kit/Icon";
import { Menu } from "../../../kit/Menu";
import { useAppsText } from "../hooks/useAppsText";

interface ManageMenuProps {
  open: boolean;
  onToggle: () => void;
  onClose: () => void;
  onDisable: () => void;
}

/** The "Manage" control of an enabled app: a menu to keep it on or turn it off. */
export function ManageMenu({ open, onToggle, onClose, onDisable }: ManageMenuProps) {
  const text = useAppsText();
  const button = useRef<HTMLButtonElement>(null);
  return (
    <div className="manage">
      <button
        ref={button}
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
        <Menu
          label={text("apps.manage.title")}
          anchor={{ element: button, align: "end" }}
          onClose={onClose}
          items={[
            { id: "enabled", label: text("apps.enabled"), checked: true, onSelect: () => undefined },
            { id: "disable", label: text("apps.disable"), checked: false, danger: true, onSelect: onDisable },
          ]}
        />
      )}
    </div>
  );
}
