import type { ModuleDescriptor } from "../../shell/moduleTypes";

// Until the view is built, the shell shows its icon and name.
export const marketingModule: ModuleDescriptor = {
  id: "marketing",
  label: "Marketing Content",
  group: "dock",
  icon: "megaphone",
  catalog: {
    nameKey: "apps.marketing.name",
    descKey: "apps.marketing.desc",
    category: "sangtao",
    tile: "#e879c9",
    estTokens: 500,
    unitKey: "apps.tok.post",
    searchWords: "marketing content post email caption brand",
  },
};
