import { useMemo } from "react";
import { useLang } from "../../../shell/useLang";
import { wordCount } from "../../common/textLines";
import type { NotesText } from "../hooks/useNotesText";
import type { Note } from "../model/notes";
import { relativeTimeText } from "./RelativeTime";

interface NoteEditorProps {
  note: Note;
  text: NotesText;
  now: number;
  onEdit(id: string, patch: Pick<Partial<Note>, "title" | "body">): void;
}

/** The selected note's title, its meta line and its body; every change is kept at once. */
export function NoteEditor({ note, text, now, onEdit }: NoteEditorProps) {
  const { locale } = useLang();
  const words = useMemo(() => wordCount(note.body), [note.body]);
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
      <textarea
        className="notes-editor__body"
        value={note.body}
        placeholder={text("notes.editor.bodyPlaceholder")}
        aria-label={text("notes.editor.bodyAria")}
        spellCheck={false}
        onChange={(event) => onEdit(note.id, { body: event.target.value })}
      />
    </div>
  );
}
