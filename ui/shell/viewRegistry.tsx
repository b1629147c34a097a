// The views in rail order, made from the descriptors the app root hands to the shell.

import type { ComponentType } from "react";
import type { ModuleDescriptor, ViewId } from "./moduleTypes";
import { PlaceholderView } from "./PlaceholderView";

export type { ViewGroup, ViewId } from "./moduleTypes";

export interface ViewRow extends ModuleDescriptor {
  component: ComponentType;
}

export function viewRows(modules: readonly ModuleDescriptor[]): readonly ViewRow[] {
  return modules.map((module) => {
    if (module.component) return { ...module, component: module.component };
    const { id, label, icon } = module;
    const placeholder = () => <PlaceholderView viewId={id} fallbackLabel={label} icon={icon} />;
    return { ...module, component: placeholder };
  });
}

/** The apps on the rail when the user has not chosen any. */
export function defaultEnabled(views: readonly ModuleDescriptor[]): Readonly<Record<string, boolean>> {
  return Object.fromEntries(views.filter((view) => view.enabledByDefault === true).map((view) => [view.catalog?.appId ?? view.id, true]));
}

/** The view's name as the rail, title bar and status bar show it. */
export function viewLabel(t: (key: string, fallback?: string) => string, id: ViewId, views: readonly ModuleDescriptor[]): string {
  return t(`nav.${id}`, views.find((view) => view.id === id)?.label ?? id);
}
