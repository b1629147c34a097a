import { useEffect, useState } from "react";
import type { DataFolderUsage } from "../../../platform/appData";
import { dataFolderUsage } from "../../../platform/appData";

/** Bytes of the plain data file and of the whole app data folder; null until measured. */
export function useDataFolderUsage(): DataFolderUsage | null {
  const [usage, setUsage] = useState<DataFolderUsage | null>(null);
  useEffect(() => {
    let live = true;
    void dataFolderUsage().then((measured) => live && setUsage(measured));
    return () => {
      live = false;
    };
  }, []);
  return usage;
}
