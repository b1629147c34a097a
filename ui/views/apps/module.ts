import { GridIcon } from "../../shell/icons";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { AppsView } from "./AppsView";
import { appsDictionary } from "./dictionary";

export const appsModule: ModuleDescriptor = {
  id: "apps",
  label: "All apps",
  group: "foot",
  icon: GridIcon,
  component: AppsView,
  dictionary: appsDictionary,
};
