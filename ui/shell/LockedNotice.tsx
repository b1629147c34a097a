import { Button } from "../kit/Button";
import { Icon } from "../kit/Icon";
import { useLang } from "./useLang";
import { useNav } from "./useNav";
import "./locked.css";

interface LockedNoticeProps {
  /** What this view keeps in the locked data, and what happens to a change made now. */
  body?: string;
  /** "card" stands alone in an empty view; "strip" sits above a view that still shows its tools. */
  layout?: "card" | "strip";
}

/**
 * Shown by a view while the data map is locked, in place of the first-run or empty state it would
 * otherwise show: the data is locked, and Unlock leads to the recovery-code unlock in Settings.
 */
export function LockedNotice({ body, layout = "card" }: LockedNoticeProps) {
  const { t } = useLang();
  const { navigate } = useNav();
  return (
    <div className={`locked-notice locked-notice--${layout}`} role="status" data-testid="locked-notice">
      <span className="locked-notice__icon" aria-hidden="true">
        <Icon name="padlock" size={layout === "card" ? 26 : 16} />
      </span>
      <div className="locked-notice__words">
        <p className="locked-notice__title">{t("locked.title", "Your data is locked")}</p>
        <p className="locked-notice__body">
          {body ??
            t(
              "locked.body",
              "Korvane can't read its data on this machine until you unlock it, so nothing of yours shows here and changes made now are not kept.",
            )}
        </p>
      </div>
      <Button variant="accent" className="locked-notice__action" onClick={() => navigate("settings")}>
        {t("locked.unlock", "Unlock")}
      </Button>
    </div>
  );
}
