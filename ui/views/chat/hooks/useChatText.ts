import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { ChatTextKey } from "../dictionary";
import { chatDictionary } from "../dictionary";

export type ChatText = ViewText<ChatTextKey>;

/** The chat's texts in the current language, with {placeholders} replaced literally. */
export const useChatText: () => ChatText = makeViewText(chatDictionary);
