import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { CrmTextKey } from "../dictionary";
import { crmDictionary } from "../dictionary";

export type CrmText = ViewText<CrmTextKey>;

/** The CRM's texts in the current language, with {placeholders} replaced literally. */
export const useCrmText: () => CrmText = makeViewText(crmDictionary);
