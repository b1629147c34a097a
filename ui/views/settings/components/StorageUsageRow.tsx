import { useDataFolderUsage } from "../hooks/useDataFolderUsage";
import { useSettingsText } from "../hooks/useSettingsText";
import { SettingRow } from "./SettingRow";
import { StorageLine } from "./StorageLine";

/** How much room the app's own data takes. */
export function StorageUsageRow({ encrypted }: { encrypted: boolean }) {
  const text = useSettingsText();
  const usage = useDataFolderUsage(encrypted);
  const measured = usage !== null && usage.dirBytes > 0;
  return (
    <SettingRow
      row="storage.inUse"
      title={text("settings.storage.inUse")}
      description={measured ? undefined : text("settings.storage.inUse.desc")}
    >
      {measured && (
        <>
          <StorageLine usage={usage} />
          <p className="settings-row__desc">{text("settings.storage.usedNote")}</p>
        </>
      )}
    </SettingRow>
  );
}
