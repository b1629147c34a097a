import type { CatalogApp, CategoryId } from "./catalog";

export type AppsTab = "installed" | "discover";

export interface CatalogFilter {
  tab: AppsTab;
  category: CategoryId | "all";
  search: string;
}

/** Whether an app's card shows under the current tab, category and search text. */
export function isAppShown(app: CatalogApp, enabled: boolean, filter: CatalogFilter): boolean {
  if (filter.tab === "installed" && !enabled) return false;
  if (filter.tab === "discover" && enabled) return false;
  if (filter.category !== "all" && app.category !== filter.category) return false;
  const needle = filter.search.trim().toLowerCase();
  return needle === "" || app.searchWords.includes(needle);
}
