import { LOG_ENABLED_SETTING, MASK_SETTING, PREVIEW_SETTING } from "../../../cloud/requestLog";
import { useSettingsText } from "../hooks/useSettingsText";
import { AiRequestLog } from "./AiRequestLog";
import { SettingSwitch } from "./SettingSwitch";

/** What AI requests send: the log of them, the preview before documents leave, and masking. */
export function AiActivityRows() {
  const text = useSettingsText();
  return (
    <>
      <SettingSwitch settingKey={LOG_ENABLED_SETTING} label={text("settings.ai.log")} description={text("settings.ai.log.desc")} defaultValue />
      <SettingSwitch
        settingKey={PREVIEW_SETTING}
        label={text("settings.ai.preview")}
        description={text("settings.ai.preview.desc")}
        defaultValue={false}
      />
      <SettingSwitch settingKey={MASK_SETTING} label={text("settings.ai.mask")} description={text("settings.ai.mask.desc")} defaultValue={false} />
      <AiRequestLog />
    </>
  );
}
