import { useEffect, useState } from "react";
import type { DirEntry } from "../../../platform/files";
import { listDir } from "../../../platform/files";

export interface FolderListing {
  entries: readonly DirEntry[];
  loading: boolean;
  /** The folder `entries` belong to. */
  folder: string;
}

const NOTHING: readonly DirEntry[] = [];

/** The folder's entries (one level, system-hidden ones left out), read again on every reload. */
export function useFolderListing(folder: string, reloads: number): FolderListing {
  const [listing, setListing] = useState<FolderListing>({ entries: NOTHING, loading: false, folder: "" });

  useEffect(() => {
    if (folder === "") return;
    let current = true;
    setListing((previous) => ({ ...previous, loading: true }));
    void listDir(folder).then((entries) => {
      if (current) setListing({ entries, loading: false, folder });
    });
    return () => {
      current = false;
    };
  }, [folder, reloads]);

  return listing;
}
