import type { DataFolderUsage } from "../../../platform/appData";
import { formatSize } from "../../../platform/format";
import { useSettingsText } from "../hooks/useSettingsText";

/** "Your data on this device: 12 KB in korvane-data.json · 40 KB in the whole data folder". */
export function StorageLine({ usage }: { usage: DataFolderUsage }) {
  const text = useSettingsText();
  return (
    <p className="settings-storage-line" data-testid="storage-line">
      {text("settings.storage.used")} <b>{formatSize(usage.fileBytes)}</b> {text("settings.storage.usedFile")}
      {usage.dirBytes !== usage.fileBytes && (
        <>
          {" · "}
          <b>{formatSize(usage.dirBytes)}</b> {text("settings.storage.usedFolder")}
        </>
      )}
    </p>
  );
}
