import type { DuplicatesText } from "../hooks/useDuplicatesText";
import { Icon } from "../../../../kit/Icon";

/** A finished scan with nothing to list (cancelled, or no duplicates), and the way to run it again. */
export function ScanNotice({ title, description, text, onRescan }: { title: string; description: string; text: DuplicatesText; onRescan(): void }) {
  return (
    <div className="dup-notice">
      <b className="dup-notice__title">{title}</b>
      <p className="dup-notice__desc">{description}</p>
      <button type="button" className="pill" onClick={onRescan}>
        <Icon name="reload" size={13} />
        {text("files.dup.rescan")}
      </button>
    </div>
  );
}
