import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { marketingDictionary } from "./dictionary";
import { contentSearch } from "./model/searchSource";

export const marketingModule: ModuleDescriptor = {
  id: "marketing",
  label: "Marketing Content",
  group: "dock",
  icon: "megaphone",
  component: lazyView(() => import("./MarketingView").then((view) => view.MarketingView)),
  dictionary: marketingDictionary,
  catalog: {
    nameKey: "apps.marketing.name",
    descKey: "apps.marketing.desc",
    category: "sangtao",
    tile: "#e879c9",
    estTokens: 500,
    unitKey: "apps.tok.post",
    searchWords: "marketing content post email caption brand",
  },
  search: [contentSearch],
};
