import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { settingsDictionary } from "./dictionary";

export const settingsModule: ModuleDescriptor = {
  id: "settings",
  label: "Settings",
  group: "foot",
  icon: "gear",
  component: lazyView(() => import("./SettingsView").then((view) => view.SettingsView)),
  dictionary: settingsDictionary,
};
