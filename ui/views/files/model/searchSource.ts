// Workspace files in the search palette, found by name (and, below names, by the folders they sit
// in); opening one shows its folder in Files with the file selected. The workspace is read from
// disk, breadth first and within limits, each time the palette opens: the file system tells
// nobody when it changes.

import type { DirEntry } from "../../../platform/files";
import { searchSource } from "../../../search/source";
import type { SearchEntry } from "../../../search/types";

/** How much of a workspace the search reads: enough for a shop's documents, not a whole disk. */
export const WALK_LIMITS = { entries: 20_000, depth: 8 };

/** A file or folder found under the workspace, with its folder relative to the root. */
export interface WorkspaceItem {
  entry: DirEntry;
  /** Folder names from the root down to the item's folder, "" at the root. */
  folder: string;
}

/**
 * Lists the workspace breadth first, folders before what is inside them, skipping hidden names
 * (those starting with a dot), up to `limits`.
 */
export async function walkWorkspace(
  root: string,
  list: (path: string) => Promise<readonly DirEntry[]>,
  limits = WALK_LIMITS,
): Promise<WorkspaceItem[]> {
  const found: WorkspaceItem[] = [];
  let level: { path: string; folder: string }[] = [{ path: root, folder: "" }];
  for (let depth = 0; depth < limits.depth && level.length > 0; depth++) {
    const next: { path: string; folder: string }[] = [];
    for (const { path, folder } of level) {
      const entries = await list(path);
      for (const entry of entries) {
        if (entry.name.startsWith(".")) continue;
        if (found.length >= limits.entries) return found;
        found.push({ entry, folder });
        if (entry.is_dir) next.push({ path: entry.path, folder: folder === "" ? entry.name : `${folder}/${entry.name}` });
      }
    }
    level = next;
  }
  return found;
}

export function workspaceEntry({ entry, folder }: WorkspaceItem): SearchEntry {
  return {
    id: entry.path,
    title: entry.name,
    fields: folder === "" ? [] : [{ text: folder, rank: 1 }],
    time: entry.modified * 1000,
    target: { view: "files", recordId: entry.path },
    detail: folder,
  };
}

/** The workspace root the Files view keeps, or "" when none was chosen. */
export type RootReader = () => Promise<string>;

export function workspaceSearch(readRoot: RootReader, list: (path: string) => Promise<readonly DirEntry[]>) {
  return searchSource<WorkspaceItem>({
    kind: "files.workspace",
    labelKey: "files.search.kind",
    label: "Workspace files",
    settings: ["files.root", "storage.root"],
    load: async () => {
      const root = await readRoot();
      return root === "" ? [] : walkWorkspace(root, list);
    },
    entry: workspaceEntry,
  });
}
