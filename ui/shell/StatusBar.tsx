import { versionLabel, versionTooltip } from "./fixedTexts";
import { useLang } from "./useLang";
import { useNav } from "./useNav";
import { viewLabel } from "./viewRegistry";

export function StatusBar() {
  const { t } = useLang();
  const { active } = useNav();
  return (
    <footer className="statusbar">
      <span className="statusbar__item">
        <span className="statusbar__dot" aria-hidden="true" />
        {t("status.filesLocal", "Files stay on your device")}
      </span>
      <span className="statusbar__item">{t("status.cloudAI", "AI runs in the cloud (tokens)")}</span>
      <span className="statusbar__item">{t("status.zeroRetention", "zero-retention")}</span>
      <span className="statusbar__item statusbar__view">{viewLabel(t, active)}</span>
      <span className="statusbar__item statusbar__version" title={versionTooltip}>
        {versionLabel}
      </span>
    </footer>
  );
}
