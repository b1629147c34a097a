import type { Icon } from "./icons";
import { useLang } from "./useLang";

interface PlaceholderViewProps {
  viewId: string;
  fallbackLabel: string;
  icon: Icon;
}

/** Stands in for a view that has not been built yet: its icon and name, nothing else. */
export function PlaceholderView({ viewId, fallbackLabel, icon: ViewIcon }: PlaceholderViewProps) {
  const { t } = useLang();
  return (
    <section className="placeholder-view" data-view={viewId}>
      <div className="placeholder-view__tile">
        <ViewIcon size={34} />
      </div>
      <h1 className="placeholder-view__title">{t(`nav.${viewId}`, fallbackLabel)}</h1>
    </section>
  );
}
