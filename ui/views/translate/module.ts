import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { TranslateView } from "./TranslateView";
import { translateDictionary } from "./dictionary";
import { translationSearch } from "./model/searchSource";

export const translateModule: ModuleDescriptor = {
  id: "translate",
  label: "Translation",
  group: "hidden",
  icon: "translate",
  component: TranslateView,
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
