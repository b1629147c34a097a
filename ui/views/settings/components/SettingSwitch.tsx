import type { ReactNode } from "react";
import { logActivity } from "../model/activityLog";
import { useSettingsText } from "../hooks/useSettingsText";
import { useSetting } from "../../../data/useSetting";
import { SettingRow } from "./SettingRow";
import "../../../kit/surfaces.css";

interface SettingSwitchProps {
  settingKey: string;
  label: string;
  description?: ReactNode;
  defaultValue: boolean;
  /** Shown dimmed and off with a "Coming soon" pill; not focusable and ignores input. */
  soon?: boolean;
  ariaLabel?: string;
  onChanged?: (on: boolean) => void;
  children?: ReactNode;
}

/** A row with an on/off switch bound to one boolean setting. */
export function SettingSwitch({
  settingKey,
  label,
  description,
  defaultValue,
  soon = false,
  ariaLabel,
  onChanged,
  children,
}: SettingSwitchProps) {
  const text = useSettingsText();
  const [stored, write, loaded] = useSetting<unknown>(settingKey, defaultValue);
  const busy = !loaded;
  // A feature that is not there yet is never drawn as switched on, whatever its default says.
  const on = !soon && (busy ? defaultValue : stored === true);

  const flip = () => {
    if (busy || soon) return;
    const next = !on;
    write(next);
    void logActivity(`Changed "${label}" → ${next ? "on" : "off"}`);
    onChanged?.(next);
  };

  const title = (
    <>
      {label}
      {soon && <span className="pill pill--soon">{text("settings.soon")}</span>}
    </>
  );
  return (
    <SettingRow
      row={settingKey}
      title={title}
      description={description}
      dimmed={soon}
      control={
        <button
          type="button"
          role="switch"
          className="kit-switch"
          aria-checked={on}
          aria-label={ariaLabel ?? label}
          aria-busy={busy || undefined}
          disabled={busy || soon}
          data-setting={settingKey}
          onClick={flip}
        >
          <span className="kit-switch__knob" />
        </button>
      }
    >
      {children}
    </SettingRow>
  );
}
