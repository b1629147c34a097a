import { useSyncExternalStore } from "react";
import type { CodeSource } from "../model/heldRecoveryCode";
import { heldRecoveryCode, onHeldRecoveryCodeChanged } from "../model/heldRecoveryCode";

/** The code of `source` waiting for its Done, kept up to date; null when there is none. */
export function useHeldRecoveryCode(source: CodeSource): string | null {
  return useSyncExternalStore(onHeldRecoveryCodeChanged, () => heldRecoveryCode(source));
}
