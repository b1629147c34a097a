import type { ReactNode } from "react";
import { useMemo } from "react";
import type { Locale } from "../dictionaryTypes";
import { useModules } from "../useModules";
import { useSetting } from "../../data/useSetting";
import type { LanguageContextValue } from "./languageContext";
import { LanguageContext } from "./languageContext";
import { translate } from "./translate";

/** "vi" selects Vietnamese; every other stored value means English. */
export function localeOf(lang: unknown): Locale {
  return lang === "vi" ? "vi" : "en";
}

export function LanguageProvider({ children }: { children: ReactNode }) {
  const [lang] = useSetting<unknown>("lang", "en");
  const locale = localeOf(lang);
  const { tables } = useModules();
  const value = useMemo<LanguageContextValue>(
    () => ({ locale, t: (key, fallback) => translate(tables, locale, key, fallback) }),
    [locale, tables],
  );
  return <LanguageContext value={value}>{children}</LanguageContext>;
}
