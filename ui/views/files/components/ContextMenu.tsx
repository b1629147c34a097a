import type { DirEntry } from "../../../platform/files";
import { Menu } from "../../../kit/Menu";
import type { MenuEntry } from "../../../kit/Menu";
import { useFilesText } from "../hooks/useFilesText";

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
  onClose(): void;
}

/** The entry's menu at the pointer, from the kit: arrow keys move, Escape or a press outside closes it. */
export function ContextMenu({ entry, x, y, isHidden, actions, onClose }: ContextMenuProps) {
  const text = useFilesText();
  const items: MenuEntry[] = [
    { id: "quickLook", icon: "eye", label: text("files.ctx.quickLook"), shortcut: "Space", onSelect: actions.quickLook },
    { id: "openExternal", icon: "external", label: text("files.ctx.openExternal"), onSelect: actions.openExternal },
    { id: "reveal", icon: "reveal", label: text("files.ctx.reveal"), onSelect: actions.reveal },
    { id: "open-group", separator: true },
    { id: "rename", icon: "pencil", label: text("files.rename"), shortcut: "F2", onSelect: actions.rename },
    { id: "cut", icon: "cut", label: text("files.cut"), onSelect: actions.cut },
    { id: "copy", icon: "copy", label: text("files.copy"), onSelect: actions.copy },
    {
      id: "hide",
      icon: isHidden ? "eye" : "eye-off",
      label: isHidden ? text("files.unhide") : text("files.ctx.hide"),
      onSelect: actions.toggleHidden,
    },
    { id: "trash", icon: "trash", label: text("files.moveToTrash"), shortcut: "Del", danger: true, onSelect: actions.trash },
    { id: "ai-group", separator: true },
    { id: "askAi", icon: "sparkle", label: text("files.ctx.askAI"), disabled: entry.is_dir, onSelect: actions.askAi },
  ];
  return <Menu label={entry.name} anchor={{ x, y }} items={items} onClose={onClose} />;
}
