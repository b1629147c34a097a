import type { ModuleDescriptor } from "../../shell/moduleTypes";

// Until the view is built, the shell shows its icon and name.
export const notesModule: ModuleDescriptor = {
  id: "notes",
  label: "AI Notes",
  group: "hidden",
  icon: "note",
  catalog: {
    nameKey: "apps.notes.name",
    descKey: "apps.notes.desc",
    category: "nangsuat",
    tile: "#f5c451",
    estTokens: 90,
    unitKey: "apps.tok.note",
    searchWords: "ai notes summarize action items",
  },
};
