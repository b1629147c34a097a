import { useEffect, useState } from "react";
import type { DataFolderUsage } from "../../../platform/appData";
import { dataFolderUsage } from "../../../platform/appData";

/**
 * Bytes of the plain data file and of the whole app data folder; null until measured. Measured
 * again whenever `measureAgain` changes (turning encryption on replaces the data file).
 */
export function useDataFolderUsage(measureAgain?: unknown): DataFolderUsage | null {
  const [usage, setUsage] = useState<DataFolderUsage | null>(null);
  useEffect(() => {
    let live = true;
    void dataFolderUsage().then((measured) => live && setUsage(measured));
    return () => {
      live = false;
    };
  }, [measureAgain]);
  return usage;
}
