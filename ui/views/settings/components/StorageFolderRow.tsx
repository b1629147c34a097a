import { useEffect, useState } from "react";
import { getSetting, setSetting } from "../../../data/settings";
import { pickFolder } from "../../../platform/dialogs";
import { isDesktop } from "../../../platform/host";
import { logActivity } from "../model/activityLog";
import { useSettingsText } from "../hooks/useSettingsText";
import { useTransientNote } from "../hooks/useTransientNote";
import { SettingRow } from "./SettingRow";
import { StatusNote } from "./StatusNote";

const SAVED_NOTE_MS = 3_000;

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The folder the Files view opens, remembered across runs. */
export function StorageFolderRow() {
  const t = useSettingsText();
  const [folder, setFolder] = useState("");
  const [note, showNote] = useTransientNote(SAVED_NOTE_MS);

  useEffect(() => {
    let live = true;
    void Promise.all([getSetting<unknown>("files.root", ""), getSetting<unknown>("storage.root", "")]).then(
      ([files, storage]) => live && setFolder(text(files) || text(storage)),
    );
    return () => {
      live = false;
    };
  }, []);

  const change = async () => {
    const chosen = await pickFolder();
    if (chosen === null) {
      showNote(t(isDesktop ? "settings.picker.cancelled" : "settings.picker.desktopOnly"), true);
      return;
    }
    await setSetting("storage.root", chosen);
    await setSetting("files.root", chosen);
    setFolder(chosen);
    void logActivity(`Changed storage folder → ${chosen}`);
    showNote(t("settings.storage.saved"));
  };

  return (
    <SettingRow
      row="storage.folder"
      title={t("settings.storage.folder")}
      description={
        <span className="settings-path">
          <code data-testid="storage-folder">{folder === "" ? t("settings.storage.none") : folder}</code>
          {folder !== "" && <span className="badge">{t("settings.storage.remembered")}</span>}
        </span>
      }
      control={
        <button type="button" className="pill" onClick={() => void change()}>
          {t("settings.storage.change")}
        </button>
      }
    >
      <StatusNote note={note} />
    </SettingRow>
  );
}
