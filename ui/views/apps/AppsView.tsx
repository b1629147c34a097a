import { useMemo, useRef, useState } from "react";
import { raiseToast } from "../../data/events";
import { LockedNotice } from "../../shell/LockedNotice";
import { useLang } from "../../shell/useLang";
import { useModules } from "../../shell/useModules";
import { useNav } from "../../shell/useNav";
import { useStoreLocked } from "../../shell/useStoreLocked";
import type { AppId, CategoryId } from "./model/catalog";
import { catalogAppsOf, categories, recommendedApps } from "./model/catalog";
import { AppCard } from "./components/AppCard";
import { RecommendedCard } from "./components/RecommendedCard";
import type { AppsTab } from "./model/filter";
import { isAppShown } from "./model/filter";
import { useAppsText } from "./hooks/useAppsText";
import { useEnabledApps } from "./hooks/useEnabledApps";
import { useSlashFocus } from "./hooks/useSlashFocus";
import { EmptyState } from "../../kit/EmptyState";
import { Tabs } from "../../kit/Tabs";
import "./apps.css";
import { SearchInput } from "../../kit/SearchInput";

const tabs: ReadonlyArray<{ id: AppsTab; key: "apps.tab.installed" | "apps.tab.discover" }> = [
  { id: "installed", key: "apps.tab.installed" },
  { id: "discover", key: "apps.tab.discover" },
];

/** All apps: turn work apps on and off, and open the enabled ones. */
export function AppsView() {
  const text = useAppsText();
  const { navigate } = useNav();
  const { modules } = useModules();
  const catalogApps = useMemo(() => catalogAppsOf(modules), [modules]);
  const [enabled, setAppEnabled] = useEnabledApps();
  const locked = useStoreLocked();
  const { t } = useLang();
  const [tab, setTab] = useState<AppsTab>("installed");
  const [category, setCategory] = useState<CategoryId | "all">("all");
  const [search, setSearch] = useState("");
  const [openMenu, setOpenMenu] = useState<AppId | null>(null);
  const searchField = useRef<HTMLInputElement>(null);
  useSlashFocus(searchField);

  const isOn = (id: AppId) => enabled[id] === true;
  const installedCount = catalogApps.filter((app) => isOn(app.id)).length;
  const counts: Record<AppsTab, number> = { installed: installedCount, discover: catalogApps.length - installedCount };
  const shown = new Set(catalogApps.filter((app) => isAppShown(app, isOn(app.id), { tab, category, search })).map((app) => app.id));

  return (
    <section className="apps-view">
      <header className="view-header">
        <h1 className="view-title">{text("apps.title")}</h1>
        <p className="view-subtitle">{text("apps.subtitle")}</p>
      </header>
      {locked && <LockedNotice layout="strip" body={text("apps.locked.desc")} />}

      <Tabs<AppsTab>
        label={text("apps.title")}
        value={tab}
        onChange={setTab}
        tabs={tabs.map((entry) => ({ id: entry.id, label: text(entry.key), count: counts[entry.id] }))}
      />

      <div className="apps-toolbar">
        <SearchInput value={search} onValueChange={setSearch} label={text("apps.search.placeholder")} ref={searchField}>
          <kbd aria-hidden="true">/</kbd>
        </SearchInput>
        <div className="apps-cats">
          {[{ id: "all" as const, key: "apps.cat.all" as const }, ...categories].map((entry) => (
            <button
              key={entry.id}
              type="button"
              data-category={entry.id}
              aria-pressed={category === entry.id}
              className={category === entry.id ? "cat-chip on" : "cat-chip"}
              onClick={() => setCategory(entry.id)}
            >
              {text(entry.key)}
            </button>
          ))}
        </div>
      </div>

      <div className="apps-grid">
        {catalogApps.map((app) => (
          <AppCard
            key={app.id}
            app={app}
            enabled={isOn(app.id)}
            shown={shown.has(app.id)}
            menuOpen={openMenu === app.id}
            onOpen={() => navigate(app.view)}
            onEnabledChange={(on) =>
              // A change could not be kept: say so rather than switch the app on until the next start.
              locked ? raiseToast({ title: t("locked.title"), body: text("apps.locked.desc") }) : setAppEnabled(app.id, on)
            }
            onMenuChange={(open) => setOpenMenu(open ? app.id : null)}
          />
        ))}
      </div>
      {shown.size === 0 && <EmptyState icon="search" title={text("apps.empty")} className="apps-empty" />}

      <section className="apps-rec">
        <h2 className="section-title">{text("apps.rec.title")}</h2>
        <p className="section-sub">{text("apps.rec.sub")}</p>
        <div className="apps-grid">
          {recommendedApps.map((app) => (
            <RecommendedCard key={app.id} app={app} />
          ))}
        </div>
      </section>

      <p className="apps-note">{text("apps.note")}</p>
    </section>
  );
}
