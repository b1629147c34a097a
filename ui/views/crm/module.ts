import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { crmDictionary } from "./dictionary";
import { contactSearch } from "./model/searchSource";

export const crmModule: ModuleDescriptor = {
  id: "crm",
  label: "CRM — Customers",
  group: "dock",
  icon: "people",
  component: lazyView(() => import("./CrmView").then((view) => view.CrmView)),
  dictionary: crmDictionary,
  catalog: {
    nameKey: "apps.crm.name",
    descKey: "apps.crm.desc",
    category: "kinhdoanh",
    tile: "#c084fc",
    estTokens: 150,
    unitKey: "apps.tok.contact",
    searchWords: "crm customers manage interactions follow-up",
  },
  search: [contactSearch],
};
