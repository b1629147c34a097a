import type { ReactNode } from "react";
import type { DirEntry } from "../../../platform/files";
import { useFilesText } from "../hooks/useFilesText";
import { Icon } from "../../../kit/Icon";

export interface MenuActions {
  quickLook(): void;
  openExternal(): void;
  reveal(): void;
  rename(): void;
  cut(): void;
  copy(): void;
  toggleHidden(): void;
  trash(): void;
  askAi(): void;
}

interface ContextMenuProps {
  entry: DirEntry;
  x: number;
  y: number;
  isHidden: boolean;
  actions: MenuActions;
}

function Item({ onClick, children, danger = false, disabled = false }: { onClick(): void; children: ReactNode; danger?: boolean; disabled?: boolean }) {
  return (
    <button type="button" role="menuitem" className={danger ? "ctx-item ctx-item--danger" : "ctx-item"} onClick={onClick} disabled={disabled}>
      {children}
    </button>
  );
}

/** The entry's menu. Any click or scroll anywhere closes it (the view listens for those). */
export function ContextMenu({ entry, x, y, isHidden, actions }: ContextMenuProps) {
  const text = useFilesText();
  return (
    <div className="ctx-menu" role="menu" aria-label={entry.name} style={{ left: x, top: y }} onContextMenu={(event) => event.preventDefault()}>
      <Item onClick={actions.quickLook}>
        <Icon name="eye" size={14} />
        <span className="ctx-item__label">{text("files.ctx.quickLook")}</span>
        <kbd>Space</kbd>
      </Item>
      <Item onClick={actions.openExternal}>
        <Icon name="external" size={14} />
        <span className="ctx-item__label">{text("files.ctx.openExternal")}</span>
      </Item>
      <Item onClick={actions.reveal}>
        <Icon name="reveal" size={14} />
        <span className="ctx-item__label">{text("files.ctx.reveal")}</span>
      </Item>
      <div className="ctx-divider" role="separator" />
      <Item onClick={actions.rename}>
        <Icon name="pencil" size={14} />
        <span className="ctx-item__label">{text("files.rename")}</span>
        <kbd>F2</kbd>
      </Item>
      <Item onClick={actions.cut}>
        <Icon name="cut" size={14} />
        <span className="ctx-item__label">{text("files.cut")}</span>
      </Item>
      <Item onClick={actions.copy}>
        <Icon name="copy" size={14} />
        <span className="ctx-item__label">{text("files.copy")}</span>
      </Item>
      <Item onClick={actions.toggleHidden}>
        {isHidden ? <Icon name="eye" size={14} /> : <Icon name="eye-off" size={14} />}
        <span className="ctx-item__label">{isHidden ? text("files.unhide") : text("files.ctx.hide")}</span>
      </Item>
      <Item onClick={actions.trash} danger>
        <Icon name="trash" size={14} />
        <span className="ctx-item__label">{text("files.moveToTrash")}</span>
        <kbd>Del</kbd>
      </Item>
      <div className="ctx-divider" role="separator" />
      <Item onClick={actions.askAi} disabled={entry.is_dir}>
        <Icon name="sparkle" size={14} />
        <span className="ctx-item__label">{text("files.ctx.askAI")}</span>
      </Item>
    </div>
  );
}
