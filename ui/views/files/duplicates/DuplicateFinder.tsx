import { Modal } from "../components/Modal";
import { TrashDialog } from "../components/TrashDialog";
import { lastComponent } from "../model/display";
import { GroupList } from "./components/GroupList";
import { ScanNotice } from "./components/ScanNotice";
import { ScanProgress } from "./components/ScanProgress";
import { useCopyTrash } from "./hooks/useCopyTrash";
import { useDuplicateScan } from "./hooks/useDuplicateScan";
import { useDuplicatesText } from "./hooks/useDuplicatesText";
import { SCAN_DEPTH_LIMIT } from "./scan";
import "./duplicates.css";

export interface DuplicateFinderProps {
  /** The folder to scan, with its subfolders. */
  root: string;
  onClose(): void;
  /** Paths just moved to the Trash: the Files view closes their preview and reloads. */
  onTrashed(paths: string[]): void;
}

/** Scans `root` for likely copies as soon as it opens; closing (or unmounting) stops the scan. */
export function DuplicateFinder({ root, onClose, onTrashed }: DuplicateFinderProps) {
  const text = useDuplicatesText();
  const scan = useDuplicateScan(root);
  const trash = useCopyTrash(text, (copy) => {
    scan.removeCopy(copy.path);
    onTrashed([copy.path]);
  });

  let body;
  if (scan.scanning) body = <ScanProgress filesSeen={scan.filesSeen} text={text} onCancel={scan.cancel} />;
  else if (scan.cancelled)
    body = (
      <ScanNotice
        title={text("files.dup.cancelledTitle")}
        description={text("files.dup.cancelledDesc", { n: scan.filesSeen.toLocaleString("en-US") })}
        text={text}
        onRescan={scan.rescan}
      />
    );
  else if (scan.groups === null || scan.groups.length === 0)
    body = <ScanNotice title={text("files.dup.noneTitle")} description={text("files.dup.noneDesc")} text={text} onRescan={scan.rescan} />;
  else body = <GroupList groups={scan.groups} text={text} onRescan={scan.rescan} onTrash={trash.ask} />;

  return (
    <>
      {/* While the Trash confirmation is open, Escape belongs to it alone. */}
      <Modal title={text("files.dup.find")} onCancel={trash.pending === null ? onClose : () => undefined} className="dup-finder">
        <p className="dup-sub">
          {text("files.dup.subPre")} <b>{lastComponent(root) || root}</b> {text("files.dup.subPost", { n: SCAN_DEPTH_LIMIT })}
        </p>
        <div className="dup-body">{body}</div>
        {trash.message !== null && (
          <p className={trash.message.error ? "dup-message dup-message--error" : "dup-message"} role={trash.message.error ? "alert" : "status"}>
            {trash.message.text}
          </p>
        )}
        <div className="files-modal__actions">
          <button type="button" className="pill" onClick={onClose}>
            {text("files.close")}
          </button>
        </div>
      </Modal>
      {trash.pending !== null && (
        <TrashDialog entries={[trash.pending]} onCancel={trash.dismiss} onConfirm={() => void trash.confirm()} />
      )}
    </>
  );
}
