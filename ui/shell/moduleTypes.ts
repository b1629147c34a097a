// What a view brings to the app: its id, name, icon, component, texts, and its place on the rail
// and in the apps catalog. The app root lists one descriptor per view and hands the list to the
// shell through `ModulesProvider`; the shell never imports a view.

import type { ComponentType } from "react";
import type { TextTable } from "./dictionaryTypes";
import type { IconName } from "../kit/Icon";
import type { SearchSource } from "../search/source";

/** A view's id is its key everywhere: navigation, settings and the dictionary key "nav." + id. */
export type ViewId = string;

/** "dock": on the rail when enabled in the apps catalog; "foot": always on the rail; "hidden": never. */
export type ViewGroup = "dock" | "foot" | "hidden";

/** Stored category ids are Vietnamese words. */
export type CategoryId = "nangsuat" | "kinhdoanh" | "sangtao";

/** The view's card in the apps catalog. Text keys are looked up in the merged dictionary. */
export interface CatalogCard {
  /** Key in the "apps.enabled" map, when it differs from the view id. */
  appId?: string;
  nameKey: string;
  descKey: string;
  category: CategoryId;
  tile: string;
  /** A fixed display estimate, not a measurement. */
  estTokens: number;
  unitKey: string;
  /** Fixed English words the search looks in (not the translated names). */
  searchWords: string;
}

/** A dictionary as the merge sees it: the English and the Vietnamese table. */
export interface ModuleDictionary {
  readonly en: TextTable;
  readonly vi: TextTable;
}

/**
 * An action of the view offered in the search palette ("New note"). Choosing it opens the view
 * with `{action}` as its navigation request (read with `useNavTarget`).
 */
export interface ModuleCommand {
  /** Unique across the app. */
  id: string;
  labelKey: string;
  label: string;
  /** What the view does on opening; the view's own word, "new" by custom. */
  action: string;
  icon?: IconName;
  /** Fixed English words the palette also matches (not translated). */
  words?: string;
}

export interface ModuleDescriptor {
  id: ViewId;
  /** Shown when the dictionary has no "nav." entry for the view. */
  label: string;
  group: ViewGroup;
  icon: IconName;
  /** Without one, the view shows its icon and name until it is built. */
  component?: ComponentType;
  /** The view's texts; merged into the tables every `t` call looks up. */
  dictionary?: ModuleDictionary;
  /** On the rail when the user has not chosen the apps yet. */
  enabledByDefault?: boolean;
  catalog?: CatalogCard;
  /** The view's records in the search palette: where they are kept and how each reads. */
  search?: readonly SearchSource[];
  /** The view's actions in the search palette. */
  commands?: readonly ModuleCommand[];
}
