// The merged language tables every `t` call looks up: the shell's and the AI request texts first,
// then each module's dictionary in the order the app root lists the modules. A key belongs to one
// dictionary only (`duplicateKeys` finds the ones that do not).

import { aiDictionary } from "../cloud/aiDictionary";
import { shellDictionary } from "./dictionary";
import type { Locale, TextTable } from "./dictionaryTypes";
import type { ModuleDescriptor, ModuleDictionary } from "./moduleTypes";

const baseDictionaries: readonly ModuleDictionary[] = [shellDictionary, aiDictionary];

/** Every dictionary the modules bring, after the shell's own. */
export function dictionariesOf(modules: readonly ModuleDescriptor[]): readonly ModuleDictionary[] {
  return [...baseDictionaries, ...modules.flatMap((module) => (module.dictionary ? [module.dictionary] : []))];
}

export function mergeTables(dictionaries: readonly ModuleDictionary[]): Readonly<Record<Locale, TextTable>> {
  const merge = (locale: Locale) => Object.assign({}, ...dictionaries.map((dictionary) => dictionary[locale])) as TextTable;
  return { en: merge("en"), vi: merge("vi") };
}

/** Keys defined by more than one of the dictionaries, in either language, each named once. */
export function duplicateKeys(dictionaries: readonly ModuleDictionary[]): string[] {
  const seen = new Set<string>();
  const twice = new Set<string>();
  for (const dictionary of dictionaries) {
    for (const key of new Set([...Object.keys(dictionary.en), ...Object.keys(dictionary.vi)])) {
      if (seen.has(key)) twice.add(key);
      seen.add(key);
    }
  }
  return [...twice].sort();
}

/** The shell's and the AI request texts alone. */
export const baseTables: Readonly<Record<Locale, TextTable>> = mergeTables(baseDictionaries);
