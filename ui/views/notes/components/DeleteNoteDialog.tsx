import { Button } from "../../../kit/Button";
import { Dialog } from "../../../kit/Dialog";
import type { NotesText } from "../hooks/useNotesText";
import type { Note } from "../model/notes";
import { shownTitle } from "../model/notes";

interface DeleteNoteDialogProps {
  note: Note;
  text: NotesText;
  onCancel(): void;
  onDelete(): void;
}

/** Asks before a note goes: its text and its AI result cannot be brought back. */
export function DeleteNoteDialog({ note, text, onCancel, onDelete }: DeleteNoteDialogProps) {
  return (
    <Dialog
      title={text("notes.delete.title")}
      description={text("notes.delete.undone")}
      onDismiss={onCancel}
      testId="notes-delete"
      actions={
        <>
          <Button onClick={onCancel}>{text("notes.cancel")}</Button>
          <Button variant="danger" onClick={onDelete}>
            {text("notes.delete.confirm")}
          </Button>
        </>
      }
    >
      <p className="notes-delete__body">
        {text("notes.delete.body.pre")}
        <b>{shownTitle(note.title, text("notes.untitled"))}</b>
        {text("notes.delete.body.post")}
      </p>
    </Dialog>
  );
}
