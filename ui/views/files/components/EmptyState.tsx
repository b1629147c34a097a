import { isDesktop } from "../../../platform/host";
import { useFilesText } from "../hooks/useFilesText";
import { Icon } from "../../../kit/Icon";

/** Nothing to list: why, and the one thing to do about it. */
export function EmptyState({ filtered, onClearFilters, onPickFolder }: { filtered: boolean; onClearFilters(): void; onPickFolder(): void }) {
  const text = useFilesText();
  const web = !isDesktop;
  return (
    <div className="files-empty">
      <Icon name="folder" size={34} />
      <h2 className="section-title">{web ? text("files.empty.webTitle") : text("files.empty.title")}</h2>
      <p className="section-sub">
        {web ? text("files.empty.webDesc") : filtered ? text("files.empty.noMatch") : text("files.empty.noItems")}
      </p>
      {!web && filtered ? (
        <button type="button" className="pill" onClick={onClearFilters}>
          {text("files.empty.clearFilters")}
        </button>
      ) : (
        <button type="button" className="pill pill--accent" onClick={onPickFolder}>
          {text("files.pickFolder")}
        </button>
      )}
    </div>
  );
}
