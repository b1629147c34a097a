import { ReloadIcon } from "../../components/icons";
import type { DuplicatesText } from "../hooks/useDuplicatesText";

export function ScanProgress({ filesSeen, text, onCancel }: { filesSeen: number; text: DuplicatesText; onCancel(): void }) {
  return (
    <div className="dup-progress" role="status">
      <ReloadIcon size={15} className="spin" />
      <span>
        {text("files.dup.scanning")} <b data-testid="dup-count">{filesSeen.toLocaleString("en-US")}</b> {text("files.dup.files")}
      </span>
      <button type="button" className="pill" onClick={onCancel}>
        {text("files.cancel")}
      </button>
    </div>
  );
}
