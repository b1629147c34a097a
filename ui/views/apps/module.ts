import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { appsDictionary } from "./dictionary";

export const appsModule: ModuleDescriptor = {
  id: "apps",
  label: "All apps",
  group: "foot",
  icon: "grid",
  component: lazyView(() => import("./AppsView").then((view) => view.AppsView)),
  dictionary: appsDictionary,
};
