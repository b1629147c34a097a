import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { translateDictionary } from "./dictionary";
import { translationSearch } from "./model/searchSource";

export const translateModule: ModuleDescriptor = {
  id: "translate",
  label: "Translation",
  group: "hidden",
  icon: "translate",
  component: lazyView(() => import("./TranslateView").then((view) => view.TranslateView)),
  dictionary: translateDictionary,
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
  search: [translationSearch],
};
