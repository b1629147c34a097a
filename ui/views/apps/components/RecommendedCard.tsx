import type { RecommendedApp } from "../catalog";
import { comingSoonText } from "../dictionary";
import { useAppsText } from "../hooks/useAppsText";

export function RecommendedCard({ app }: { app: RecommendedApp }) {
  const text = useAppsText();
  const AppIcon = app.icon;
  return (
    <article className="rec-card" data-rec={app.id}>
      <div className="app-card__head">
        <span className="app-tile" style={{ background: app.tile }}>
          <AppIcon size={20} />
        </span>
        <div className="rec-card__body">
          <h3 className="app-card__name">{text(app.nameKey)}</h3>
          <span className="rec-card__tag">{text(app.tagKey)}</span>
        </div>
      </div>
      <p className="app-card__desc">{text(app.descKey)}</p>
      <button type="button" className="pill" disabled>
        {comingSoonText}
      </button>
    </article>
  );
}
