import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { AppsView } from "./AppsView";
import { appsDictionary } from "./dictionary";

export const appsModule: ModuleDescriptor = {
  id: "apps",
  label: "All apps",
  group: "foot",
  icon: "grid",
  component: AppsView,
  dictionary: appsDictionary,
};
