import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { notesDictionary } from "./dictionary";
import { noteSearch } from "./model/searchSource";

export const notesModule: ModuleDescriptor = {
  id: "notes",
  label: "AI Notes",
  group: "hidden",
  icon: "note",
  component: lazyView(() => import("./NotesView").then((view) => view.NotesView)),
  dictionary: notesDictionary,
  catalog: {
    nameKey: "apps.notes.name",
    descKey: "apps.notes.desc",
    category: "nangsuat",
    tile: "#f5c451",
    estTokens: 90,
    unitKey: "apps.tok.note",
    searchWords: "ai notes summarize action items",
  },
  search: [noteSearch],
  commands: [{ id: "notes.new", labelKey: "notes.new", label: "New note", action: "new", icon: "plus", words: "new note write" }],
};
