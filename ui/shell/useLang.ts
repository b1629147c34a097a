import { useContext } from "react";
import type { LanguageContextValue } from "./language/languageContext";
import { LanguageContext } from "./language/languageContext";

/** The display language and its translation function. */
export function useLang(): LanguageContextValue {
  return useContext(LanguageContext);
}
