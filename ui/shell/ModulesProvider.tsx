import type { ReactNode } from "react";
import { useMemo } from "react";
import type { ModuleDescriptor } from "./moduleTypes";
import { ModulesContext, modulesValue } from "./modulesContext";

/** Hands the app's modules to the shell: the rail, navigation, catalog and language tables read them. */
export function ModulesProvider({ modules, children }: { modules: readonly ModuleDescriptor[]; children: ReactNode }) {
  const value = useMemo(() => modulesValue(modules), [modules]);
  return <ModulesContext value={value}>{children}</ModulesContext>;
}
