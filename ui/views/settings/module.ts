import { GearIcon } from "../../shell/icons";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { settingsDictionary } from "./dictionary";
import { SettingsView } from "./SettingsView";

export const settingsModule: ModuleDescriptor = {
  id: "settings",
  label: "Settings",
  group: "foot",
  icon: GearIcon,
  component: SettingsView,
  dictionary: settingsDictionary,
};
