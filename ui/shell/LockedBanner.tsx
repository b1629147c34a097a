import { useLang } from "./useLang";
import { useNav } from "./useNav";
import { useStoreLocked } from "./useStoreLocked";
import { Icon } from "../kit/Icon";

/** Full-width alert while the data map is locked; its action leads to the unlock in Settings. */
export function LockedBanner() {
  const { t } = useLang();
  const { navigate } = useNav();
  const locked = useStoreLocked();
  if (!locked) return null;
  return (
    <div className="locked-banner" role="alert">
      <Icon name="padlock" size={15} />
      <span>{t("locked.banner", "Your data is locked on this machine — the app cannot read it and will not save changes.")}</span>
      <button type="button" className="locked-banner__action" onClick={() => navigate("settings")}>
        {t("locked.unlock", "Unlock")}
      </button>
    </div>
  );
}
