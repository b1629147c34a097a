import { TrashDialog } from "../components/TrashDialog";
import { lastComponent } from "../model/display";
import { FinderBody } from "./components/FinderBody";
import { useCopyTrash } from "./hooks/useCopyTrash";
import { useDuplicateScan } from "./hooks/useDuplicateScan";
import { useDuplicatesText } from "./hooks/useDuplicatesText";
import { SCAN_DEPTH_LIMIT } from "./scan";
import "../../../kit/surfaces.css";
import "./duplicates.css";
import { Button } from "../../../kit/Button";
import { Dialog } from "../../../kit/Dialog";

export interface DuplicateFinderProps {
  /** The folder to scan, with its subfolders. */
  root: string;
  onClose(): void;
  /** Paths just moved to the Trash: the Files view closes their preview and reloads. */
  onTrashed(paths: string[]): void;
  /** A copy put back from the Trash: the Files view reloads. */
  onPutBack(): void;
}

/** Scans `root` for likely copies as soon as it opens; closing (or unmounting) stops the scan. */
export function DuplicateFinder({ root, onClose, onTrashed, onPutBack }: DuplicateFinderProps) {
  const text = useDuplicatesText();
  const scan = useDuplicateScan(root);
  const trash = useCopyTrash(text, {
    onTrashed: (copy) => {
      scan.removeCopy(copy.path);
      onTrashed([copy.path]);
    },
    onPutBack: (copy) => {
      scan.putBack(copy.path);
      onPutBack();
    },
  });

  return (
    <>
      {/* While the Trash confirmation is open, Escape belongs to it alone. */}
      <Dialog title={text("files.dup.find")} onDismiss={trash.pending === null ? onClose : undefined} className="files-modal dup-finder" width={720}>
        <p className="dup-sub">
          {text("files.dup.subPre")} <b>{lastComponent(root) || root}</b> {text("files.dup.subPost", { n: SCAN_DEPTH_LIMIT })}
        </p>
        <div className="dup-body">
          <FinderBody scan={scan} text={text} onTrash={trash.ask} />
        </div>
        {trash.message !== null && (
          <p className={trash.message.error ? "dup-message dup-message--error" : "dup-message"} role={trash.message.error ? "alert" : "status"}>
            {trash.message.text}
          </p>
        )}
        <div className="files-modal__actions">
          {trash.undoable !== null && (
            <Button aria-label={text("files.undo.aria", { what: `“${trash.undoable.copy.name}”` })} onClick={() => void trash.undo()}>
              {text("files.undo")}
            </Button>
          )}
          {/* Focus starts inside the dialog, so keyboard users are not left behind it. */}
          <Button onClick={onClose} autoFocus>
            {text("files.close")}
          </Button>
        </div>
      </Dialog>
      {trash.pending !== null && (
        <TrashDialog entries={[trash.pending]} onCancel={trash.dismiss} onConfirm={() => void trash.confirm()} />
      )}
    </>
  );
}
