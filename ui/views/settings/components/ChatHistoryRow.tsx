import { useState } from "react";
import { setSetting } from "../../../data/settings";
import { saveValue } from "../../../data/workData";
import { logActivity } from "../activityLog";
import { useSettingsText } from "../hooks/useSettingsText";
import { useTransientNote } from "../hooks/useTransientNote";
import { ConfirmDialog } from "./ConfirmDialog";
import { SettingSwitch } from "./SettingSwitch";
import { StatusNote } from "./StatusNote";

const DELETED_NOTE_MS = 3_500;

/** Whether chats are written to disk; turning it off offers to delete what is already stored. */
export function ChatHistoryRow() {
  const text = useSettingsText();
  const [offering, setOffering] = useState(false);
  const [note, showNote] = useTransientNote(DELETED_NOTE_MS);

  const deleteHistory = async () => {
    setOffering(false);
    await saveValue("chat.threads", []);
    await setSetting("chat.drafts", {});
    void logActivity("Deleted chat history stored on this device");
    showNote(text("settings.privacy.saveChat.deleted"));
  };

  return (
    <SettingSwitch
      settingKey="privacy.saveChatHistory"
      label={text("settings.privacy.saveChat")}
      description={text("settings.privacy.saveChat.desc")}
      defaultValue
      onChanged={(on) => setOffering(!on)}
    >
      <StatusNote note={note} />
      {offering && (
        <ConfirmDialog
          danger
          title={text("settings.privacy.saveChat.delTitle")}
          message={text("settings.privacy.saveChat.delMsg")}
          okLabel={text("settings.privacy.saveChat.delOk")}
          cancelLabel={text("settings.privacy.saveChat.delKeep")}
          onOk={() => void deleteHistory()}
          onCancel={() => setOffering(false)}
        />
      )}
    </SettingSwitch>
  );
}
