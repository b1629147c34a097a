import { memo } from "react";
import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import "../../../kit/surfaces.css";
import type { NotesText } from "../hooks/useNotesText";
import type { Note } from "../model/notes";
import { notePreview, shownTitle } from "../model/notes";
import { RelativeTime } from "./RelativeTime";
import { SearchInput } from "../../../kit/SearchInput";

interface NoteListProps {
  text: NotesText;
  loading: boolean;
  total: number;
  visible: readonly Note[];
  query: string;
  selectedId: string | null;
  now: number;
  onQuery(query: string): void;
  onNew(): void;
  onSelect(id: string): void;
  onDelete(note: Note): void;
}

/** The left column: the count, New note, the search and the rows, newest edit first. */
export function NoteList({ text, loading, total, visible, query, selectedId, now, onQuery, onNew, onSelect, onDelete }: NoteListProps) {
  return (
    <aside className="kit-side notes-side">
      <div className="notes-side__head">
        <h2 className="kit-side__title notes-side__title">
          {text("notes.title")} <span className="notes-side__count">{total}</span>
        </h2>
        <Button variant="accent" size="sm" icon="plus" className="notes-new" onClick={onNew}>
          {text("notes.new")}
        </Button>
      </div>
      <SearchInput value={query} onValueChange={onQuery} label={text("notes.search.placeholder")} className="notes-side__search" />
      {loading ? (
        <p className="kit-side__empty notes-side__empty">{text("notes.list.loading")}</p>
      ) : total === 0 ? (
        <p className="kit-side__empty notes-side__empty">
          {text("notes.empty.list.pre")}
          <b>{text("notes.new")}</b>
          {text("notes.empty.list.post")}
        </p>
      ) : visible.length === 0 ? (
        <p className="kit-side__empty notes-side__empty">
          {text("notes.empty.noMatch.pre")}
          {query.trim()}
          {text("notes.empty.noMatch.post")}
        </p>
      ) : (
        <ul className="kit-side__rows notes-rows">
          {visible.map((note) => (
            <NoteRow key={note.id} note={note} text={text} now={now} on={note.id === selectedId} onSelect={onSelect} onDelete={onDelete} />
          ))}
        </ul>
      )}
    </aside>
  );
}

interface NoteRowProps {
  note: Note;
  text: NotesText;
  now: number;
  on: boolean;
  onSelect(id: string): void;
  onDelete(note: Note): void;
}

/** One row; drawn again only when its note, its state or the clock changes (not on another note's keystroke). */
const NoteRow = memo(function NoteRow({ note, text, now, on, onSelect, onDelete }: NoteRowProps) {
  return (
    <li className={on ? "kit-side-row notes-row is-on" : "kit-side-row notes-row"} data-state={on ? "on" : undefined} data-note-id={note.id}>
      <button type="button" className="kit-side-row__main notes-row__main" aria-current={on ? "true" : undefined} onClick={() => onSelect(note.id)}>
        <span className="notes-row__title">{shownTitle(note.title, text("notes.untitled"))}</span>
        <span className="notes-row__preview">{notePreview(note.body, text("notes.preview.empty"))}</span>
        <span className="kit-side-row__when notes-row__when">
          <RelativeTime at={note.updatedAt} now={now} text={text} />
        </span>
      </button>
      <button
        type="button"
        className="kit-side-row__delete notes-row__delete"
        aria-label={text("notes.delete.aria")}
        title={text("notes.delete.aria")}
        onClick={() => onDelete(note)}
      >
        <Icon name="trash" size={14} />
      </button>
    </li>
  );
});
