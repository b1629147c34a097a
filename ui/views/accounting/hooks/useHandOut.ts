import { useCallback } from "react";
import { printPage, saveExport } from "../../../export";
import type { Flash } from "./useFlash";
import type { AccountingText } from "./useAccountingText";

export interface HandOut {
  /** Asks where to save and writes the text; the flash tells saved, cancelled or failed. */
  save(text: string, fileName: string): Promise<void>;
  /** Opens the print dialog for a standalone page. */
  print(page: string): Promise<void>;
}

/** Saving and printing the view's files and pages, with the result in the flash. */
export function useHandOut(flash: Flash, t: AccountingText): HandOut {
  const { show } = flash;
  const save = useCallback(
    async (text: string, fileName: string) => {
      const outcome = await saveExport(text, fileName);
      if (outcome.status === "saved") show(`${t("accounting.flash.saved")} ${outcome.path}`);
      else if (outcome.status === "cancelled") show(t("accounting.flash.saveCancelled"));
      else show(`${t("accounting.flash.exportError")} ${outcome.message}`);
    },
    [show, t],
  );
  const print = useCallback(
    async (page: string) => {
      if ((await printPage(page)) === "failed") show(t("accounting.flash.printFailed"));
    },
    [show, t],
  );
  return { save, print };
}
