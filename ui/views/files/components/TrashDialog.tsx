import type { DirEntry } from "../../../platform/files";
import { useFilesText } from "../hooks/useFilesText";
import { Button } from "../../../kit/Button";
import { Dialog } from "../../../kit/Dialog";

/** "Move to Trash?" for one entry (by name) or several (by count). */
export function TrashDialog({ entries, onConfirm, onCancel }: { entries: readonly DirEntry[]; onConfirm(): void; onCancel(): void }) {
  const text = useFilesText();
  const one = entries.length === 1;
  return (
    <Dialog title={text("files.trashConfirm.title")} onDismiss={onCancel} className="files-modal" width={400}>
      <p className="files-modal__text" data-testid="trash-sentence">
        {one ? `“${entries[0].name}”` : entries.length.toLocaleString("en-US")}{" "}
        {one ? text("files.trashConfirm.onePre") : text("files.trashConfirm.manyPre")} <b>{text("files.trashConfirm.trashWord")}</b>{" "}
        {one ? text("files.trashConfirm.onePost") : text("files.trashConfirm.manyPost")}
      </p>
      <div className="files-modal__actions">
        <Button onClick={onCancel}>{text("files.cancel")}</Button>
        <Button variant="danger" onClick={onConfirm} autoFocus>
          {text("files.moveToTrash")}
        </Button>
      </div>
    </Dialog>
  );
}
