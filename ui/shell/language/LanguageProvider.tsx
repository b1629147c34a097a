import type { ReactNode } from "react";
import { useMemo } from "react";
import { mergedTables } from "../dictionaries";
import type { Locale } from "../dictionaryTypes";
import { useSetting } from "../useSetting";
import type { LanguageContextValue } from "./languageContext";
import { LanguageContext } from "./languageContext";
import { translate } from "./translate";

/** "vi" selects Vietnamese; every other stored value means English. */
export function localeOf(lang: unknown): Locale {
  return lang === "vi" ? "vi" : "en";
}

export function LanguageProvider({ children }: { children: ReactNode }) {
  const locale = localeOf(useSetting<unknown>("lang", "en"));
  const value = useMemo<LanguageContextValue>(
    () => ({ locale, t: (key, fallback) => translate(mergedTables, locale, key, fallback) }),
    [locale],
  );
  return <LanguageContext value={value}>{children}</LanguageContext>;
}
