import { useCallback, useEffect, useState } from "react";
import { EmptyState } from "../../kit/EmptyState";
import { LockedNotice } from "../../shell/LockedNotice";
import { useNavTarget } from "../../shell/useNavTarget";
import { useStoreLocked } from "../../shell/useStoreLocked";
import { AiPanel } from "./components/AiPanel";
import { DeleteNoteDialog } from "./components/DeleteNoteDialog";
import { NoteEditor } from "./components/NoteEditor";
import { NoteList } from "./components/NoteList";
import { useNotes } from "./hooks/useNotes";
import { useNotesText } from "./hooks/useNotesText";
import type { Note } from "./model/notes";
import "./notes.css";

/** Relative times ("5m ago") are brought up to date this often. */
const CLOCK_MS = 30_000;

/** AI Notes: the searchable list on the left; the editor and its AI panel on the right. */
export function NotesView() {
  const text = useNotesText();
  const notes = useNotes(text);
  const locked = useStoreLocked();
  const [now, setNow] = useState(() => Date.now());
  const [deleting, setDeleting] = useState<Note | null>(null);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), CLOCK_MS);
    return () => clearInterval(timer);
  }, []);

  const { selected, remove } = notes;
  // Opened from the search palette: a note to show (the list's search cleared), or a new one.
  useNavTarget("notes", (target) => {
    if (notes.loading) return false;
    if (target.action === "new") notes.newNote();
    else if (target.recordId !== undefined && notes.notes.some((note) => note.id === target.recordId)) {
      notes.setQuery("");
      notes.select(target.recordId);
    }
  });
  const askDelete = useCallback((note: Note) => setDeleting(note), []);
  const confirmDelete = useCallback(() => {
    if (deleting !== null) remove(deleting.id);
    setDeleting(null);
  }, [deleting, remove]);

  return (
    <div className="notes-view" data-testid="notes-view">
      <NoteList
        text={text}
        loading={notes.loading}
        total={notes.notes.length}
        visible={notes.visible}
        query={notes.query}
        selectedId={selected?.id ?? null}
        now={now}
        onQuery={notes.setQuery}
        onNew={notes.newNote}
        onSelect={notes.select}
        onDelete={askDelete}
      />
      <main className="notes-main">
        {locked && <LockedNotice layout="strip" body={text("notes.locked.desc")} />}
        {notes.loading ? (
          <p className="notes-main__loading">{text("notes.main.loading")}</p>
        ) : selected !== null ? (
          <>
            <NoteEditor key={selected.id} note={selected} text={text} now={now} onEdit={notes.edit} />
            <AiPanel panel={notes.panel} text={text} blank={!/\S/.test(selected.body)} onRun={notes.runAi} />
          </>
        ) : notes.notes.length === 0 ? (
          <EmptyState icon="note" title={text("notes.main.noSelection")} body={text("notes.main.createFirst")} />
        ) : (
          <EmptyState icon="note" title={text("notes.main.noSelection")} body={text("notes.main.pickOne")} />
        )}
      </main>
      {deleting !== null && <DeleteNoteDialog note={deleting} text={text} onCancel={() => setDeleting(null)} onDelete={confirmDelete} />}
    </div>
  );
}
