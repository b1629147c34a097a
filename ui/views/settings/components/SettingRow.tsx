import type { ReactNode } from "react";

interface SettingRowProps {
  title: ReactNode;
  description?: ReactNode;
  /** The switch, choice or buttons shown at the row's end. */
  control?: ReactNode;
  /** Extra content under the text (fields, lists, notes). */
  children?: ReactNode;
  row?: string;
  dimmed?: boolean;
}

/** Title and description on the left, the control on the right, anything else below. */
export function SettingRow({ title, description, control, children, row, dimmed = false }: SettingRowProps) {
  return (
    <div className={dimmed ? "settings-row settings-row--dimmed" : "settings-row"} data-row={row}>
      <div className="settings-row__main">
        <div className="settings-row__text">
          <div className="settings-row__title">{title}</div>
          {description !== undefined && <div className="settings-row__desc">{description}</div>}
        </div>
        {control !== undefined && <div className="settings-row__control">{control}</div>}
      </div>
      {children}
    </div>
  );
}
