import { useState } from "react";
import { clearActivityLog, formatCacheSize } from "../activityLog";
import { useActivityLogStats } from "../hooks/useActivityLogStats";
import { useSettingsText } from "../hooks/useSettingsText";
import { useTransientNote } from "../hooks/useTransientNote";
import { ConfirmDialog } from "./ConfirmDialog";
import { SettingRow } from "./SettingRow";
import { StatusNote } from "./StatusNote";

const CLEARED_NOTE_MS = 3_500;

/** The activity log's size, and clearing it after a confirmation. */
export function CacheRow() {
  const text = useSettingsText();
  const { count, chars } = useActivityLogStats();
  const [confirming, setConfirming] = useState(false);
  const [note, showNote] = useTransientNote(CLEARED_NOTE_MS);
  const size = formatCacheSize(chars);

  const clear = async () => {
    setConfirming(false);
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
        <button type="button" className="pill" disabled={count === 0} onClick={() => setConfirming(true)}>
          {count === 0
            ? text("settings.cache.nothing")
            : `${text("settings.cache.clearNow")} (${count} ${text("settings.cache.items")} · ~${size})`}
        </button>
      }
    >
      <StatusNote note={note} />
      {confirming && (
        <ConfirmDialog
          danger
          title={text("settings.cache.confirmTitle")}
          message={`${text("settings.cache.confirmMsgA")} ${count} ${text("settings.cache.confirmMsgB")} (~${size}). ${text("settings.cache.confirmMsgC")}`}
          okLabel={text("settings.cache.clearNow")}
          cancelLabel={text("settings.cancel")}
          onOk={() => void clear()}
          onCancel={() => setConfirming(false)}
        />
      )}
    </SettingRow>
  );
}
