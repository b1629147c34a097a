import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { TranslateTextKey } from "../dictionary";
import { translateDictionary } from "../dictionary";

export type TranslateText = ViewText<TranslateTextKey>;

/** The view's texts in the current language, with {name} placeholders replaced literally. */
export const useTranslateText: () => TranslateText = makeViewText(translateDictionary);
