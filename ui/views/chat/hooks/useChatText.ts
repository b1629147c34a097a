import { useCallback } from "react";
import { useLang } from "../../../shell/useLang";
import type { ChatTextKey } from "../dictionary";
import { chatDictionary } from "../dictionary";

export type ChatText = (key: ChatTextKey, values?: Readonly<Record<string, string>>) => string;

/** The chat's texts in the current language, with {placeholders} replaced literally. */
export function useChatText(): ChatText {
  const { t } = useLang();
  return useCallback(
    (key, values) => {
      let text = t(key, chatDictionary.en[key]);
      for (const [name, value] of Object.entries(values ?? {})) text = text.split(`{${name}}`).join(value);
      return text;
    },
    [t],
  );
}
