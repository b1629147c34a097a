import type { ModuleDescriptor } from "../../shell/moduleTypes";

// Until the view is built, the shell shows its icon and name.
export const translateModule: ModuleDescriptor = {
  id: "translate",
  label: "Translation",
  group: "hidden",
  icon: "translate",
  catalog: {
    appId: "translation",
    nameKey: "apps.translation.name",
    descKey: "apps.translation.desc",
    category: "sangtao",
    tile: "#e879c9",
    estTokens: 200,
    unitKey: "apps.tok.translation",
    searchWords: "translation translate text languages history",
  },
};
