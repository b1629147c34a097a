import { setSetting } from "../../../data/settings";
import { saveValue } from "../../../data/workData";
import { logActivity } from "../model/activityLog";
import { useSettingsText } from "../hooks/useSettingsText";
import { useTransientNote } from "../hooks/useTransientNote";
import { SettingSwitch } from "./SettingSwitch";
import { StatusNote } from "./StatusNote";
import { useConfirm } from "../../../kit/useConfirm";

const DELETED_NOTE_MS = 3_500;

/** Whether chats are written to disk; turning it off offers to delete what is already stored. */
export function ChatHistoryRow() {
  const text = useSettingsText();
  const confirm = useConfirm();
  const [note, showNote] = useTransientNote(DELETED_NOTE_MS);

  const offerToDelete = async () => {
    const sure = await confirm({
      danger: true,
      title: text("settings.privacy.saveChat.delTitle"),
      message: text("settings.privacy.saveChat.delMsg"),
      confirmLabel: text("settings.privacy.saveChat.delOk"),
      cancelLabel: text("settings.privacy.saveChat.delKeep"),
    });
    if (!sure) return;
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
      onChanged={(on) => {
        if (!on) void offerToDelete();
      }}
    >
      <StatusNote note={note} />
    </SettingSwitch>
  );
}
