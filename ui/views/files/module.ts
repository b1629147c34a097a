import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { filesDictionary } from "./dictionary";
import { duplicatesDictionary } from "./duplicates/dictionary";
import { FilesView } from "./FilesView";
import { storedRoot } from "./hooks/useWorkspaceRoot";
import { workspaceSearch } from "./model/searchSource";
import { listDir } from "../../platform/files";

/** The Files texts and the duplicate finder's. */
const filesModuleDictionary = {
  en: { ...filesDictionary.en, ...duplicatesDictionary.en },
  vi: { ...filesDictionary.vi, ...duplicatesDictionary.vi },
};

export const filesModule: ModuleDescriptor = {
  id: "files",
  label: "Files",
  group: "dock",
  icon: "folder",
  component: FilesView,
  dictionary: filesModuleDictionary,
  enabledByDefault: true,
  catalog: {
    nameKey: "apps.files.name",
    descKey: "apps.files.desc",
    category: "nangsuat",
    tile: "#f5c451",
    estTokens: 60,
    unitKey: "apps.tok.task",
    searchWords: "files browse sync ask ai",
  },
  search: [workspaceSearch(async () => (await storedRoot()) ?? "", listDir)],
};
