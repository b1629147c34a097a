import { memo, useMemo, useState } from "react";
import { useLang } from "../../../shell/useLang";
import { wordCount } from "../../common/textLines";
import { useHeldBody } from "../hooks/useHeldBody";
import type { NotesText } from "../hooks/useNotesText";
import type { Note } from "../model/notes";
import { relativeTimeText } from "./RelativeTime";

type EditNote = (id: string, patch: Pick<Partial<Note>, "title" | "body">) => void;

interface NoteEditorProps {
  note: Note;
  text: NotesText;
  now: number;
  onEdit: EditNote;
}

/**
 * The selected note's title, its meta line and its body; every change is kept at once. Mounted
 * once per selected note (the view keys it by the note's id).
 */
export function NoteEditor({ note, text, now, onEdit }: NoteEditorProps) {
  const { locale } = useLang();
  const words = useMemo(() => wordCount(note.body), [note.body]);
  // The body the note had when it was selected: from then on the text area holds the text.
  const [initialBody] = useState(note.body);
  return (
    <div className="notes-editor">
      <input
        className="notes-editor__title"
        value={note.title}
        placeholder={text("notes.editor.titlePlaceholder")}
        aria-label={text("notes.editor.titlePlaceholder")}
        onChange={(event) => onEdit(note.id, { title: event.target.value })}
      />
      <p className="notes-editor__meta">
        <span>{text("notes.meta.edited", { when: relativeTimeText(note.updatedAt, now, text, locale) })}</span>
        <span aria-hidden="true"> · </span>
        <span>{text("notes.meta.words", { n: words })}</span>
        <span aria-hidden="true"> · </span>
        <span className="notes-editor__saved">{text("notes.meta.saved")}</span>
      </p>
      <NoteBody
        noteId={note.id}
        initial={initialBody}
        placeholder={text("notes.editor.bodyPlaceholder")}
        label={text("notes.editor.bodyAria")}
        onEdit={onEdit}
      />
    </div>
  );
}

interface NoteBodyProps {
  noteId: string;
  initial: string;
  placeholder: string;
  label: string;
  onEdit: EditNote;
}

/**
 * The body's text area. Its text lives in the page: a controlled text area would have the whole
 * body (100 KB in a long note) compared and written back into the element on every key, so it
 * takes only its first text, is drawn again only when its labels change, and hands its text to
 * the note at each key, or for a long body when typing pauses (see useHeldBody).
 */
const NoteBody = memo(function NoteBody({ noteId, initial, placeholder, label, onEdit }: NoteBodyProps) {
  const held = useHeldBody((body) => onEdit(noteId, { body }));
  return (
    <textarea
      ref={held.ref}
      className="notes-editor__body"
      defaultValue={initial}
      placeholder={placeholder}
      aria-label={label}
      spellCheck={false}
      onChange={held.changed}
      onBlur={held.flush}
    />
  );
});
