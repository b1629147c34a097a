import { isDesktop } from "../../../platform/host";
import { useFilesText } from "../hooks/useFilesText";
import { Icon } from "../../../kit/Icon";
import { Button } from "../../../kit/Button";

/** Shown until a workspace root is chosen; outside the desktop app it only explains. */
export function FirstRunCard({ onChoose, onUseHome }: { onChoose(): void; onUseHome(): void }) {
  const text = useFilesText();
  return (
    <div className="files-card">
      <div className="files-card__tile">
        <Icon name="folder" size={30} />
      </div>
      <h1 className="view-title">{isDesktop ? text("files.firstrun.title") : text("files.firstrun.titleWeb")}</h1>
      <p className="view-subtitle">{isDesktop ? text("files.firstrun.desc") : text("files.firstrun.descWeb")}</p>
      {isDesktop && (
        <div className="files-card__actions">
          <Button variant="accent" onClick={onChoose}>
            {text("files.firstrun.choose")}
          </Button>
          <Button onClick={onUseHome}>
            {text("files.firstrun.useHome")}
          </Button>
        </div>
      )}
    </div>
  );
}

export function LoadingCard() {
  const text = useFilesText();
  return (
    <div className="files-card" role="status">
      <span className="files-spinner" aria-hidden="true" />
      <p className="view-subtitle">{text("files.loading")}</p>
    </div>
  );
}
