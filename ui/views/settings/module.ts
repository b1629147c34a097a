import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { settingsDictionary } from "./dictionary";
import { SettingsView } from "./SettingsView";

export const settingsModule: ModuleDescriptor = {
  id: "settings",
  label: "Settings",
  group: "foot",
  icon: "gear",
  component: SettingsView,
  dictionary: settingsDictionary,
};
