import type { Locale, TextTable } from "../dictionaryTypes";

/**
 * The text of `key`: from the current locale's table, else the English table, else `fallback`,
 * else the key itself.
 */
export function translate(
  tables: Readonly<Record<Locale, TextTable>>,
  locale: Locale,
  key: string,
  fallback?: string,
): string {
  return tables[locale][key] ?? tables.en[key] ?? fallback ?? key;
}
