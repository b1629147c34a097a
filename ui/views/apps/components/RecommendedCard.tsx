import type { RecommendedApp } from "../model/catalog";
import { useAppsText } from "../hooks/useAppsText";
import { Icon } from "../../../kit/Icon";
import { Button } from "../../../kit/Button";

export function RecommendedCard({ app }: { app: RecommendedApp }) {
  const text = useAppsText();
  return (
    <article className="rec-card" data-rec={app.id}>
      <div className="app-card__head">
        <span className="app-tile" style={{ background: app.tile }}>
          <Icon name={app.icon} size={20} />
        </span>
        <div className="rec-card__body">
          <h3 className="app-card__name">{text(app.nameKey)}</h3>
          <span className="rec-card__tag">{text(app.tagKey)}</span>
        </div>
      </div>
      <p className="app-card__desc">{text(app.descKey)}</p>
      <Button disabled>
        {text("apps.comingSoon")}
      </Button>
    </article>
  );
}
