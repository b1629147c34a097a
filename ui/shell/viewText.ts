import { useCallback } from "react";
import type { Dictionary, TextTable } from "./dictionaryTypes";
import { useLang } from "./useLang";

export type TextValues = Readonly<Record<string, string | number>>;

/** A view's text function: the key's text in the current language, {placeholders} replaced literally. */
export type ViewText<Key extends string> = (key: Key, values?: TextValues) => string;

/**
 * The text hook of a view, over its own dictionary: the current language's text, else the English
 * one. The view's texts do not depend on which modules the app has merged.
 */
export function makeViewText<English extends TextTable>(dictionary: Dictionary<English>): () => ViewText<keyof English & string> {
  return function useViewText() {
    const { locale } = useLang();
    return useCallback(
      (key, values) => {
        const table: TextTable = dictionary[locale];
        let text = table[key] ?? dictionary.en[key] ?? key;
        for (const [name, value] of Object.entries(values ?? {})) text = text.split(`{${name}}`).join(String(value));
        return text;
      },
      [locale],
    );
  };
}
