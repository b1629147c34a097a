import { createContext } from "react";
import type { Locale } from "../dictionaryTypes";

export interface LanguageContextValue {
  locale: Locale;
  t: (key: string, fallback?: string) => string;
}

/** Outside a LanguageProvider: English, and `t` gives the fallback or the key. */
export const LanguageContext = createContext<LanguageContextValue>({
  locale: "en",
  t: (key, fallback) => fallback ?? key,
});
