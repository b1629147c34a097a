import { useState } from "react";
import { resetSettings } from "../defaults";
import { useSettingsText } from "../hooks/useSettingsText";
import { reloadPage } from "../reloadPage";
import { ConfirmDialog } from "./ConfirmDialog";
import { SettingRow } from "./SettingRow";

/** Every setting back to its default, then a fresh start of the page. */
export function ResetRow() {
  const text = useSettingsText();
  const [confirming, setConfirming] = useState(false);
  const reset = async () => {
    setConfirming(false);
    await resetSettings();
    await reloadPage();
  };
  return (
    <SettingRow
      row="reset"
      title={text("settings.reset.title")}
      description={text("settings.reset.desc")}
      control={
        <button type="button" className="pill pill--danger" onClick={() => setConfirming(true)}>
          {text("settings.reset.btn")}
        </button>
      }
    >
      {confirming && (
        <ConfirmDialog
          danger
          title={text("settings.reset.confirmTitle")}
          message={text("settings.reset.confirmMsg")}
          okLabel={text("settings.reset.ok")}
          cancelLabel={text("settings.cancel")}
          onOk={() => void reset()}
          onCancel={() => setConfirming(false)}
        />
      )}
    </SettingRow>
  );
}
