import { makeViewText } from "../../../shell/viewText";
import { appsDictionary } from "../dictionary";

/** The catalog's texts in the current language. */
export const useAppsText = makeViewText(appsDictionary);
