import { clearActivityLog, formatCacheSize } from "../model/activityLog";
import { useActivityLogStats } from "../hooks/useActivityLogStats";
import { useSettingsText } from "../hooks/useSettingsText";
import { useTransientNote } from "../hooks/useTransientNote";
import { SettingRow } from "./SettingRow";
import { StatusNote } from "./StatusNote";
import { useConfirm } from "../../../kit/useConfirm";

const CLEARED_NOTE_MS = 3_500;

/** The activity log's size, and clearing it after a confirmation. */
export function CacheRow() {
  const text = useSettingsText();
  const { count, chars } = useActivityLogStats();
  const confirm = useConfirm();
  const [note, showNote] = useTransientNote(CLEARED_NOTE_MS);
  const size = formatCacheSize(chars);

  const clear = async () => {
    const sure = await confirm({
      danger: true,
      title: text("settings.cache.confirmTitle"),
      message: `${text("settings.cache.confirmMsgA")} ${count} ${text("settings.cache.confirmMsgB")} (~${size}). ${text("settings.cache.confirmMsgC")}`,
      confirmLabel: text("settings.cache.clearNow"),
      cancelLabel: text("settings.cancel"),
    });
    if (!sure) return;
    await clearActivityLog();
    showNote(
      count === 0
        ? text("settings.cache.nothingDot")
        : `${text("settings.cache.cleared")} ${count} ${text("settings.cache.items")} · ~${size}`,
    );
  };

  return (
    <SettingRow
      row="cache"
      title={text("settings.cache.title")}
      description={text("settings.cache.desc")}
      control={
        <button type="button" className="pill" disabled={count === 0} onClick={() => void clear()}>
          {count === 0
            ? text("settings.cache.nothing")
            : `${text("settings.cache.clearNow")} (${count} ${text("settings.cache.items")} · ~${size})`}
        </button>
      }
    >
      <StatusNote note={note} />
    </SettingRow>
  );
}
