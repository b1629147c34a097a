// The twelve views in rail order. A view's id is its key everywhere: navigation, settings and the
// dictionary key "nav." + id.

import type { ComponentType } from "react";
import { AppsView } from "../views/apps/AppsView";
import { ChatView } from "../views/chat/ChatView";
import { FilesView } from "../views/files/FilesView";
import { SettingsView } from "../views/settings/SettingsView";
import type { Icon } from "./icons";
import {
  ChatIcon,
  FolderIcon,
  GearIcon,
  GiftIcon,
  GridIcon,
  LedgerIcon,
  MailIcon,
  MegaphoneIcon,
  NoteIcon,
  PeopleIcon,
  TokenIcon,
  TranslateIcon,
} from "./icons";
import { PlaceholderView } from "./PlaceholderView";

export type ViewId =
  | "files"
  | "chat"
  | "accounting"
  | "marketing"
  | "email"
  | "crm"
  | "apps"
  | "settings"
  | "referral"
  | "buy-token"
  | "notes"
  | "translate";

/** "dock": on the rail when enabled in the apps catalog; "foot": always on the rail; "hidden": never. */
export type ViewGroup = "dock" | "foot" | "hidden";

export interface ViewRow {
  id: ViewId;
  /** Shown when the dictionary has no "nav." entry for the view. */
  label: string;
  group: ViewGroup;
  icon: Icon;
  component: ComponentType;
}

function row(id: ViewId, label: string, group: ViewGroup, icon: Icon, component?: ComponentType): ViewRow {
  const placeholder = () => <PlaceholderView viewId={id} fallbackLabel={label} icon={icon} />;
  return { id, label, group, icon, component: component ?? placeholder };
}

export const viewRegistry: readonly ViewRow[] = [
  row("files", "Files", "dock", FolderIcon, FilesView),
  row("chat", "AI Chat", "dock", ChatIcon, ChatView),
  row("accounting", "Accounting", "dock", LedgerIcon),
  row("marketing", "Marketing Content", "dock", MegaphoneIcon),
  row("email", "Email", "dock", MailIcon),
  row("crm", "CRM — Customers", "dock", PeopleIcon),
  row("apps", "All apps", "foot", GridIcon, AppsView),
  row("settings", "Settings", "foot", GearIcon, SettingsView),
  row("referral", "Refer & earn", "foot", GiftIcon),
  row("buy-token", "Buy tokens", "hidden", TokenIcon),
  row("notes", "AI Notes", "hidden", NoteIcon),
  row("translate", "Translation", "hidden", TranslateIcon),
];

export function isViewId(value: unknown): value is ViewId {
  return viewRegistry.some((view) => view.id === value);
}

export function viewRow(id: ViewId): ViewRow {
  const found = viewRegistry.find((view) => view.id === id);
  if (!found) throw new Error(`Unknown view ${id}`);
  return found;
}

/** The view's name as the rail, title bar and status bar show it. */
export function viewLabel(t: (key: string, fallback?: string) => string, id: ViewId): string {
  return t(`nav.${id}`, viewRow(id).label);
}
