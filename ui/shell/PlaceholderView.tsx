import { LockedNotice } from "./LockedNotice";
import { useLang } from "./useLang";
import { useStoreLocked } from "./useStoreLocked";
import type { IconName } from "../kit/Icon";
import { Icon } from "../kit/Icon";

interface PlaceholderViewProps {
  viewId: string;
  fallbackLabel: string;
  icon: IconName;
}

/** Stands in for a view that has not been built yet: its icon and name, and the locked notice while locked. */
export function PlaceholderView({ viewId, fallbackLabel, icon }: PlaceholderViewProps) {
  const { t } = useLang();
  const locked = useStoreLocked();
  return (
    <section className="placeholder-view" data-view={viewId}>
      <div className="placeholder-view__tile">
        <Icon name={icon} size={34} />
      </div>
      <h1 className="placeholder-view__title">{t(`nav.${viewId}`, fallbackLabel)}</h1>
      {locked && <LockedNotice />}
    </section>
  );
}
