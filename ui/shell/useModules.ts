import { useContext } from "react";
import type { ModulesValue } from "./modulesContext";
import { ModulesContext } from "./modulesContext";

export function useModules(): ModulesValue {
  return useContext(ModulesContext);
}
