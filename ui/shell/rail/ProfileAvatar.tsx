import { useLang } from "../useLang";
import { useNav } from "../useNav";
import type { Profile } from "./profile";
import { avatarTooltip, initialsOf } from "./profile";

export function ProfileAvatar({ profile, expanded }: { profile: Profile; expanded: boolean }) {
  const { t } = useLang();
  const { active, navigate } = useNav();
  const tooltip = avatarTooltip(profile, t("rail.openSettings", "Open Settings"));
  const on = active === "settings";
  return (
    <button
      type="button"
      className={on ? "avrow on" : "avrow"}
      title={tooltip}
      aria-label={tooltip}
      onClick={() => navigate("settings")}
    >
      <span className="avatar" aria-hidden="true">
        {initialsOf(profile.name)}
      </span>
      {expanded && <span className="avrow__name">{profile.name.trim() || t("rail.profile", "Profile")}</span>}
    </button>
  );
}
