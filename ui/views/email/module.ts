import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { emailDictionary } from "./dictionary";
import { mailSearch } from "./model/searchSource";

export const emailModule: ModuleDescriptor = {
  id: "email",
  label: "Email",
  group: "dock",
  icon: "mail",
  component: lazyView(() => import("./EmailView").then((view) => view.EmailView)),
  dictionary: emailDictionary,
  catalog: {
    nameKey: "apps.email.name",
    descKey: "apps.email.desc",
    category: "nangsuat",
    tile: "#f0916a",
    estTokens: 180,
    unitKey: "apps.tok.email",
    searchWords: "email read summarize draft reply",
  },
  search: [mailSearch],
  commands: [{ id: "email.compose", labelKey: "email.command.compose", label: "Compose mail", action: "compose", icon: "plus", words: "compose write new mail email message" }],
};
