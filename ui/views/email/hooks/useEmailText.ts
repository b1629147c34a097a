import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { EmailTextKey } from "../dictionary";
import { emailDictionary } from "../dictionary";

export type EmailText = ViewText<EmailTextKey>;

/** The mailbox's texts in the current language, with {placeholders} replaced literally. */
export const useEmailText: () => EmailText = makeViewText(emailDictionary);
