import { productName } from "../fixedTexts";
import { useLang } from "../useLang";
import { useModules } from "../useModules";
import { useSetting } from "../../data/useSetting";
import { dockViewsShown } from "./dockViews";
import { ProfileAvatar } from "./ProfileAvatar";
import { RailButton } from "./RailButton";
import { useShownProfile } from "./useShownProfile";
import { Icon } from "../../kit/Icon";

export function Rail() {
  const { t } = useLang();
  const { views } = useModules();
  const footViews = views.filter((view) => view.group === "foot");
  const [enabled] = useSetting<unknown>("apps.enabled", null);
  // Flipped through the setting's own change, so that a locked store, which keeps nothing, still
  // lets the rail open and close for this run.
  const [railExpanded, setRailExpanded] = useSetting<unknown>("ui.railExpanded", false);
  const expanded = railExpanded === true;
  const profile = useShownProfile();
  const toggleLabel = expanded ? t("rail.collapseMenu", "Collapse menu") : t("rail.expandMenu", "Expand menu");
  const chevron = expanded ? "chevron-left" : "chevron-right";

  return (
    <nav className={expanded ? "rail rail--expanded" : "rail"}>
      <div className="rail__logo">
        <img src="/korvane-mark.png" alt={productName} width={28} height={28} />
      </div>
      <div className="rail__group rail__dock">
        {dockViewsShown(views, enabled).map((view) => (
          <RailButton key={view.id} view={view} expanded={expanded} />
        ))}
      </div>
      <div className="rail__divider" role="separator" />
      <div className="rail__group rail__foot">
        {footViews.map((view) => (
          <RailButton key={view.id} view={view} expanded={expanded} />
        ))}
      </div>
      <div className="rail__spacer" />
      <button
        type="button"
        className="rail__item rail__toggle"
        title={toggleLabel}
        aria-label={toggleLabel}
        aria-expanded={expanded}
        onClick={() => setRailExpanded(!expanded)}
      >
        <Icon name={chevron} size={18} />
        {expanded && <span className="rail__label">{t("rail.collapse", "Collapse")}</span>}
      </button>
      <ProfileAvatar profile={profile} expanded={expanded} />
    </nav>
  );
}
