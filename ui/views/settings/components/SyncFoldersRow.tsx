import { useEffect, useState } from "react";
import { loadValue, saveValue } from "../../../data/workData";
import { pickFolder } from "../../../platform/dialogs";
import { isDesktop } from "../../../platform/host";
import { logActivity } from "../model/activityLog";
import { SYNC_FOLDERS_KEY } from "../model/defaults";
import { useSettingsText } from "../hooks/useSettingsText";
import { useTransientNote } from "../hooks/useTransientNote";
import { SettingRow } from "./SettingRow";
import { StatusNote } from "./StatusNote";

function folderList(stored: unknown): string[] {
  return Array.isArray(stored) ? stored.filter((item): item is string => typeof item === "string") : [];
}

/** Folders chosen for syncing, in the order added. The list is only kept: nothing syncs yet. */
export function SyncFoldersRow() {
  const text = useSettingsText();
  const [folders, setFolders] = useState<string[]>([]);
  const [note, showNote, clearNote] = useTransientNote();

  useEffect(() => {
    let live = true;
    void loadValue<unknown>(SYNC_FOLDERS_KEY, []).then((stored) => live && setFolders(folderList(stored)));
    return () => {
      live = false;
    };
  }, []);

  const keep = (next: string[]) => {
    setFolders(next);
    void saveValue(SYNC_FOLDERS_KEY, next);
  };

  const add = async () => {
    clearNote();
    const chosen = await pickFolder();
    if (chosen === null) {
      showNote(text(isDesktop ? "settings.picker.cancelled" : "settings.picker.desktopOnlyShort"), true);
      return;
    }
    if (folders.includes(chosen)) {
      showNote(text("settings.sync.dup"), true);
      return;
    }
    keep([...folders, chosen]);
    void logActivity(`Added sync folder → ${chosen}`);
  };

  const remove = (path: string) => {
    keep(folders.filter((folder) => folder !== path));
    void logActivity(`Removed sync folder → ${path}`);
  };

  return (
    <SettingRow
      row="sync.folders"
      title={text("settings.sync.folders")}
      control={
        <button type="button" className="pill" onClick={() => void add()}>
          {text("settings.sync.add")}
        </button>
      }
    >
      {folders.length === 0 ? (
        <p className="settings-row__desc">{text("settings.sync.empty")}</p>
      ) : (
        <ul className="settings-list">
          {folders.map((folder) => (
            <li key={folder}>
              <code>{folder}</code>
              <button
                type="button"
                className="settings-link"
                aria-label={`${text("settings.sync.remove")} ${folder}`}
                onClick={() => remove(folder)}
              >
                {text("settings.sync.remove")}
              </button>
            </li>
          ))}
        </ul>
      )}
      <StatusNote note={note} />
    </SettingRow>
  );
}
