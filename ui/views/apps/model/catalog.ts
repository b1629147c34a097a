import type { CatalogCard, CategoryId, ModuleDescriptor, ViewId } from "../../../shell/moduleTypes";
import type { AppsTextKey } from "../dictionary";
import type { IconName } from "../../../kit/Icon";

export type { CategoryId };

/** Key in the "apps.enabled" map. */
export type AppId = string;

/** A module's card in the catalog. */
export interface CatalogApp extends CatalogCard {
  id: AppId;
  /** The view the card opens (Translation's differs from its id). */
  view: ViewId;
  icon: IconName;
}

/** The cards of the modules that have one, in module order. */
export function catalogAppsOf(modules: readonly ModuleDescriptor[]): CatalogApp[] {
  return modules.flatMap(({ id, icon, catalog }) => (catalog ? [{ ...catalog, id: catalog.appId ?? id, view: id, icon }] : []));
}

export const categories: ReadonlyArray<{ id: CategoryId; key: AppsTextKey }> = [
  { id: "nangsuat", key: "apps.cat.productivity" },
  { id: "kinhdoanh", key: "apps.cat.business" },
  { id: "sangtao", key: "apps.cat.creative" },
];

export interface RecommendedApp {
  id: "contracts" | "analytics" | "meetings";
  nameKey: AppsTextKey;
  tagKey: AppsTextKey;
  descKey: AppsTextKey;
  tile: string;
  icon: IconName;
}

/** Shown as "coming soon"; not installable. */
export const recommendedApps: readonly RecommendedApp[] = [
  {
    id: "contracts",
    nameKey: "apps.rec.contracts.name",
    tagKey: "apps.rec.contracts.tag",
    descKey: "apps.rec.contracts.desc",
    tile: "#7ee0b8",
    icon: "contract",
  },
  {
    id: "analytics",
    nameKey: "apps.rec.analytics.name",
    tagKey: "apps.rec.analytics.tag",
    descKey: "apps.rec.analytics.desc",
    tile: "#8fb8ff",
    icon: "chart",
  },
  {
    id: "meetings",
    nameKey: "apps.rec.meetings.name",
    tagKey: "apps.rec.meetings.tag",
    descKey: "apps.rec.meetings.desc",
    tile: "#f3b06a",
    icon: "mic",
  },
];
