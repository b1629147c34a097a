import type { ReactNode } from "react";
import "../../../kit/surfaces.css";

interface SettingsSectionProps {
  id: string;
  title: string;
  children: ReactNode;
}

/** One group of rows under its heading. */
export function SettingsSection({ id, title, children }: SettingsSectionProps) {
  const headingId = `settings-sec-${id}`;
  return (
    <section className="settings-section" aria-labelledby={headingId} data-section={id}>
      <h2 id={headingId} className="kit-section-label settings-section__title">
        {title}
      </h2>
      <div className="settings-section__rows">{children}</div>
    </section>
  );
}
