import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { SettingsTextKey } from "../dictionary";
import { settingsDictionary } from "../dictionary";

export type SettingsText = ViewText<SettingsTextKey>;

/** The view's texts in the current language, with {name} placeholders replaced literally. */
export const useSettingsText: () => SettingsText = makeViewText(settingsDictionary);
