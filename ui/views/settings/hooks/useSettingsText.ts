import { useCallback } from "react";
import { useLang } from "../../../shell/useLang";
import type { SettingsTextKey } from "../dictionary";
import { settingsDictionary } from "../dictionary";

export type SettingsText = (key: SettingsTextKey, values?: Readonly<Record<string, string | number>>) => string;

/** The view's texts in the current language, with {name} placeholders replaced literally. */
export function useSettingsText(): SettingsText {
  const { t } = useLang();
  return useCallback(
    (key, values) => {
      let text = t(key, settingsDictionary.en[key]);
      for (const [name, value] of Object.entries(values ?? {})) text = text.split(`{${name}}`).join(String(value));
      return text;
    },
    [t],
  );
}
