// Notes in the search palette: found by their title (ranked first), their text and their AI
// summary; opening one selects it in AI Notes.

import { parsedOncePerObject, readRecords } from "../../../data/useRecords";
import { searchSource } from "../../../search/source";
import { oneLine } from "../../common/textLines";
import type { Note } from "./notes";
import { NOTES_KEY, SEED_NOTES, parseNote } from "./notes";

// Each keystroke writes the list again with only the edited note replaced: the others are read once.
const parseStoredNote = parsedOncePerObject(parseNote);

export const noteSearch = searchSource<Note>({
  kind: "notes.items",
  labelKey: "notes.search.kind",
  label: "Notes",
  key: NOTES_KEY,
  records: (stored) => readRecords(stored, { parse: parseStoredNote }),
  seed: SEED_NOTES,
  entry: (note) => ({
    id: note.id,
    title: note.title.trim() === "" ? "Untitled note" : note.title,
    fields: [
      { text: note.body, rank: 2 },
      { text: note.summary ?? "", rank: 2 },
    ],
    time: note.updatedAt,
    target: { view: "notes", recordId: note.id },
    detail: oneLine(note.body, 140, ""),
  }),
});
