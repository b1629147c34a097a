import { versionLabel, versionTooltip } from "./fixedTexts";
import { useLang } from "./useLang";
import { useModules } from "./useModules";
import { useNav } from "./useNav";
import { useSaveStatus } from "./useSaveStatus";
import { viewLabel } from "./viewRegistry";

export function StatusBar() {
  const { t } = useLang();
  const { active } = useNav();
  const { views } = useModules();
  const unsaved = useSaveStatus();
  return (
    <footer className="statusbar">
      {unsaved !== null && (
        // Stays while any change is not on disk; the host's reason says why.
        <span className="statusbar__item statusbar__unsaved" role="status" data-testid="save-failure" title={unsaved}>
          <span className="statusbar__dot statusbar__dot--warn" aria-hidden="true" />
          {t("status.notSaved", "Not saved — retrying")}
          <span className="statusbar__reason">{unsaved}</span>
        </span>
      )}
      <span className="statusbar__item">
        <span className="statusbar__dot" aria-hidden="true" />
        {t("status.filesLocal", "Files stay on your device")}
      </span>
      <span className="statusbar__item">{t("status.cloudAI", "AI runs in the cloud (tokens)")}</span>
      <span className="statusbar__item">{t("status.zeroRetention", "zero-retention")}</span>
      <span className="statusbar__item statusbar__view">{viewLabel(t, active, views)}</span>
      <span className="statusbar__item statusbar__version" title={versionTooltip}>
        {versionLabel}
      </span>
    </footer>
  );
}
