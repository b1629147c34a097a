import type { ReactNode } from "react";
import { logActivity } from "../model/activityLog";
import { useSetting } from "../../../data/useSetting";
import { SettingRow } from "./SettingRow";
import "../../../kit/surfaces.css";

export interface ChoiceOption {
  value: string;
  label: string;
}

interface SettingChoiceProps {
  settingKey: string;
  label: string;
  description?: ReactNode;
  options: readonly ChoiceOption[];
  defaultValue: string;
}

/** A row with a segmented choice bound to one setting; the current value is marked selected. */
export function SettingChoice({ settingKey, label, description, options, defaultValue }: SettingChoiceProps) {
  const [stored, write, loaded] = useSetting<unknown>(settingKey, defaultValue);
  const choose = (option: ChoiceOption) => {
    write(option.value);
    void logActivity(`Changed "${settingKey}" → ${option.label}`);
  };
  return (
    <SettingRow
      row={settingKey}
      title={label}
      description={description}
      control={
        <div className="kit-segmented" role="radiogroup" aria-label={label} aria-busy={!loaded || undefined}>
          {options.map((option) => {
            const selected = loaded && stored === option.value;
            return (
              <button
                key={option.value}
                type="button"
                role="radio"
                aria-checked={selected}
                className="kit-segmented__option"
                data-value={option.value}
                disabled={!loaded}
                onClick={() => choose(option)}
              >
                {option.label}
              </button>
            );
          })}
        </div>
      }
    />
  );
}
