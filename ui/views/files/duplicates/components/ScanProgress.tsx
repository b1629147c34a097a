import type { DuplicatesText } from "../hooks/useDuplicatesText";
import { Icon } from "../../../../kit/Icon";
import { Button } from "../../../../kit/Button";

interface ScanProgressProps {
  filesSeen: number;
  /** Set while the candidates' contents are compared. */
  comparing: { checked: number; candidates: number } | null;
  text: DuplicatesText;
  onCancel(): void;
}

export function ScanProgress({ filesSeen, comparing, text, onCancel }: ScanProgressProps) {
  return (
    <div className="dup-progress" role="status">
      <Icon name="reload" size={15} className="spin" />
      {comparing === null ? (
        <span>
          {text("files.dup.scanning")} <b data-testid="dup-count">{filesSeen.toLocaleString("en-US")}</b> {text("files.dup.files")}
        </span>
      ) : (
        <span>
          {text("files.dup.comparing")}{" "}
          <b data-testid="dup-compared">
            {comparing.checked.toLocaleString("en-US")} / {comparing.candidates.toLocaleString("en-US")}
          </b>{" "}
          {text("files.dup.files")}
        </span>
      )}
      <Button onClick={onCancel}>
        {text("files.cancel")}
      </Button>
    </div>
  );
}
