import type { DuplicatesText } from "../hooks/useDuplicatesText";
import { Button } from "../../../../kit/Button";

/** A finished scan with nothing to list (cancelled, or no duplicates), and the way to run it again. */
export function ScanNotice({ title, description, text, onRescan }: { title: string; description: string; text: DuplicatesText; onRescan(): void }) {
  return (
    <div className="dup-notice">
      <b className="dup-notice__title">{title}</b>
      <p className="dup-notice__desc">{description}</p>
      <Button icon="reload" onClick={onRescan}>
        {text("files.dup.rescan")}
      </Button>
    </div>
  );
}
