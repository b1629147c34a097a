import { createContext } from "react";
import { dictionariesOf, mergeTables } from "./dictionaries";
import type { Locale, TextTable } from "./dictionaryTypes";
import type { ModuleDescriptor } from "./moduleTypes";
import type { ViewRow } from "./viewRegistry";
import { viewRows } from "./viewRegistry";

export interface ModulesValue {
  modules: readonly ModuleDescriptor[];
  views: readonly ViewRow[];
  tables: Readonly<Record<Locale, TextTable>>;
}

export function modulesValue(modules: readonly ModuleDescriptor[]): ModulesValue {
  return { modules, views: viewRows(modules), tables: mergeTables(dictionariesOf(modules)) };
}

/** Outside a ModulesProvider: no views, and the shell's own texts. */
export const ModulesContext = createContext<ModulesValue>(modulesValue([]));
