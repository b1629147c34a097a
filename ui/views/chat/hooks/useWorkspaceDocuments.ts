import { useCallback, useRef, useState } from "react";
import { getSetting } from "../../../data/settings";
import type { DirEntry } from "../../../platform/files";
import { homeDir, listDir } from "../../../platform/files";

export const WORKSPACE_ROOT_SETTING = "files.root";

export interface WorkspaceDocuments {
  documents: readonly DirEntry[];
  loading: boolean;
  /** Lists the workspace folder again (ignored while a listing runs). */
  load(): void;
}

/** The files (no folders, one level) of the workspace folder, the home folder when none is set. */
export function useWorkspaceDocuments(): WorkspaceDocuments {
  const [documents, setDocuments] = useState<readonly DirEntry[]>([]);
  const [loading, setLoading] = useState(false);
  const busy = useRef(false);

  const load = useCallback(() => {
    if (busy.current) return;
    busy.current = true;
    setLoading(true);
    void (async () => {
      try {
        const stored = await getSetting<unknown>(WORKSPACE_ROOT_SETTING, "");
        const root = typeof stored === "string" && stored.trim() !== "" ? stored : await homeDir();
        const entries = root === "" ? [] : await listDir(root);
        setDocuments(entries.filter((entry) => !entry.is_dir));
      } catch {
        setDocuments([]);
      } finally {
        busy.current = false;
        setLoading(false);
      }
    })();
  }, []);

  return { documents, loading, load };
}
