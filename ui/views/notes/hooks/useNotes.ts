import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { AiActionError } from "../../../cloud/useAiAction";
import { useAiAction } from "../../../cloud/useAiAction";
import { newId } from "../../../data/ids";
import { useRecords } from "../../../data/useRecords";
import type { Note, NoteAiKind } from "../model/notes";
import { NOTES_KEY, SEED_NOTES, noteAiRequest, noteToSelect, parseNote, storedResult, visibleNotes } from "../model/notes";
import type { NotesText } from "./useNotesText";

/** What the AI panel shows; not stored (the note keeps only the finished answer). */
export interface AiPanel {
  text: string;
  kind: NoteAiKind;
  streaming: boolean;
  error: string | null;
  /** Tokens the request just made cost; 0 for a result read from the note. */
  tokens: number;
}

const EMPTY_PANEL: AiPanel = { text: "", kind: "summary", streaming: false, error: null, tokens: 0 };

function panelOf(note: Note | null): AiPanel {
  const stored = storedResult(note);
  return stored === null ? EMPTY_PANEL : { ...EMPTY_PANEL, text: stored.text, kind: stored.kind };
}

export interface NotesState {
  notes: readonly Note[];
  loading: boolean;
  /** The notes the search lets through, newest edit first. */
  visible: readonly Note[];
  query: string;
  setQuery(query: string): void;
  selected: Note | null;
  select(id: string): void;
  newNote(): void;
  edit(id: string, patch: Pick<Partial<Note>, "title" | "body">): void;
  remove(id: string): void;
  panel: AiPanel;
  runAi(kind: NoteAiKind): void;
}

/** The notebook: its notes, the search, the selection, edits and the AI panel of the selected note. */
export function useNotes(text: NotesText): NotesState {
  const collection = useRecords<Note>(NOTES_KEY, { seed: SEED_NOTES, parse: parseNote });
  const { items: notes, loading, add, update, remove } = collection;
  const [query, setQuery] = useState("");
  const [chosenId, setChosenId] = useState<string | null>(null);
  const ai = useAiAction();
  const { stop, run } = ai;

  const selectedId = loading ? null : noteToSelect(notes, chosenId);
  const selected = useMemo(() => notes.find((note) => note.id === selectedId) ?? null, [notes, selectedId]);
  const visible = useMemo(() => visibleNotes(notes, query), [notes, query]);

  // The panel follows the selection: another note aborts a running request and shows its own result.
  const [panel, setPanel] = useState<AiPanel>(EMPTY_PANEL);
  const selectedNote = useRef(selected);
  useEffect(() => {
    selectedNote.current = selected;
  }, [selected]);
  const requestOf = useRef<string | null>(null);
  useEffect(() => {
    stop();
    requestOf.current = null;
    setPanel(panelOf(selectedNote.current));
  }, [selectedId, stop]);

  const select = useCallback((id: string) => setChosenId(id), []);

  const newNote = useCallback(() => {
    const note: Note = { id: newId("note"), title: text("notes.untitled"), body: "", updatedAt: Date.now() };
    add(note);
    setChosenId(note.id);
    setQuery("");
  }, [add, text]);

  const edit = useCallback(
    (id: string, patch: Pick<Partial<Note>, "title" | "body">) => update(id, { ...patch, updatedAt: Date.now() }),
    [update],
  );

  const runAi = useCallback(
    (kind: NoteAiKind) => {
      const note = selectedNote.current;
      if (note === null || requestOf.current !== null) return;
      if (note.body.trim() === "") {
        setPanel({ ...EMPTY_PANEL, kind, error: text("notes.ai.needText") });
        return;
      }
      stop();
      const noteId = note.id;
      requestOf.current = noteId;
      setPanel({ ...EMPTY_PANEL, kind, streaming: true });
      let streamed = "";
      const onPiece = (piece: string) => {
        if (requestOf.current !== noteId) return;
        streamed += piece;
        const shownText = streamed;
        setPanel((shown) => ({ ...shown, text: shownText }));
      };
      void run({ ...noteAiRequest(kind, note.body), onPiece }).then((outcome) => {
        if (requestOf.current !== noteId) return;
        requestOf.current = null;
        if (outcome.status === "stopped") return;
        if (outcome.status === "failed") {
          setPanel((shown) => ({ ...shown, streaming: false, error: errorText(outcome.error, text) }));
          return;
        }
        const { answer, tokensSpent } = outcome.answer;
        const result = streamed !== "" ? streamed : answer;
        // The note keeps its place in the list: a result is not an edit.
        update(noteId, { summary: result, summaryKind: kind });
        setPanel({ text: result, kind, streaming: false, error: null, tokens: tokensSpent });
      });
    },
    [run, stop, text, update],
  );

  return { notes, loading, visible, query, setQuery, selected, select, newNote, edit, remove, panel, runAi };
}

function errorText(error: AiActionError, text: NotesText): string {
  return error.text === "" ? text("notes.ai.unknownError") : error.text;
}
