import { resetSettings } from "../model/defaults";
import { useSettingsText } from "../hooks/useSettingsText";
import { reloadPage } from "../model/reloadPage";
import { SettingRow } from "./SettingRow";
import { useConfirm } from "../../../kit/useConfirm";

/** Every setting back to its default, then a fresh start of the page. */
export function ResetRow() {
  const text = useSettingsText();
  const confirm = useConfirm();
  const reset = async () => {
    const sure = await confirm({
      danger: true,
      title: text("settings.reset.confirmTitle"),
      message: text("settings.reset.confirmMsg"),
      confirmLabel: text("settings.reset.ok"),
      cancelLabel: text("settings.cancel"),
    });
    if (!sure) return;
    await resetSettings();
    await reloadPage();
  };
  return (
    <SettingRow
      row="reset"
      title={text("settings.reset.title")}
      description={text("settings.reset.desc")}
      control={
        <button type="button" className="pill pill--danger" onClick={() => void reset()}>
          {text("settings.reset.btn")}
        </button>
      }
    />
  );
}
