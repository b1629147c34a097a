import { useLang } from "../../../shell/useLang";
import type { AppsTextKey } from "../dictionary";
import { appsDictionary } from "../dictionary";

/** The catalog's texts: the current language, else the English of the catalog's own dictionary. */
export function useAppsText(): (key: AppsTextKey) => string {
  const { t } = useLang();
  return (key) => t(key, appsDictionary.en[key]);
}
