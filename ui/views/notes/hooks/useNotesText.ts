import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { NotesTextKey } from "../dictionary";
import { notesDictionary } from "../dictionary";

export type NotesText = ViewText<NotesTextKey>;

/** The view's texts in the current language, with {name} placeholders replaced literally. */
export const useNotesText: () => NotesText = makeViewText(notesDictionary);
