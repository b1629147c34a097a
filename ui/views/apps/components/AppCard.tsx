import { useLang } from "../../../shell/useLang";
import type { CatalogApp } from "../model/catalog";
import { categories } from "../model/catalog";
import { useAppsText } from "../hooks/useAppsText";
import { ManageMenu } from "./ManageMenu";
import { Icon } from "../../../kit/Icon";
import { Button } from "../../../kit/Button";

interface AppCardProps {
  app: CatalogApp;
  enabled: boolean;
  shown: boolean;
  menuOpen: boolean;
  onOpen: () => void;
  onEnabledChange: (on: boolean) => void;
  onMenuChange: (open: boolean) => void;
}

/**
 * One app. The whole card of an enabled app opens it (a button stretched over the card); a
 * disabled app's card is inert apart from its "Enable" pill.
 */
export function AppCard({ app, enabled, shown, menuOpen, onOpen, onEnabledChange, onMenuChange }: AppCardProps) {
  const text = useAppsText();
  // The card's own texts come with its module, so they are looked up in the merged tables.
  const { t } = useLang();
  const category = categories.find((c) => c.id === app.category);
  const name = t(app.nameKey);
  return (
    <article
      className={enabled ? "app-card" : "app-card app-card--off"}
      data-app={app.id}
      aria-disabled={enabled ? undefined : true}
      hidden={!shown}
    >
      <button type="button" className="app-card__open" aria-label={name} disabled={!enabled} onClick={onOpen} />
      <div className="app-card__head">
        <span className="app-tile" style={{ background: app.tile }}>
          <Icon name={app.icon} size={20} />
        </span>
        <div className="app-card__titles">
          <h3 className="app-card__name">{name}</h3>
          <p className="app-card__desc">{t(app.descKey)}</p>
        </div>
      </div>
      <div className="app-card__meta">
        <span className="app-card__est">
          <Icon name="help" size={13} />
          {" ~"}
          <b>{app.estTokens}</b> {t(app.unitKey)}
        </span>
        {category && <span className="badge">{text(category.key)}</span>}
      </div>
      <div className="app-card__status">
        {enabled ? (
          <>
            <span className="app-card__enabled">
              <Icon name="check" size={13} />
              {text("apps.enabled")}
            </span>
            <ManageMenu
              open={menuOpen}
              onToggle={() => onMenuChange(!menuOpen)}
              onClose={() => onMenuChange(false)}
              onDisable={() => onEnabledChange(false)}
            />
          </>
        ) : (
          <Button variant="accent" onClick={() => onEnabledChange(true)}>
            {text("apps.enable")}
          </Button>
        )}
      </div>
    </article>
  );
}
