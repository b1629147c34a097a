import { useCallback, useEffect, useRef, useState } from "react";
import type { DirEntry } from "../../../platform/files";
import { listDir } from "../../../platform/files";

export interface FolderTree {
  expanded: ReadonlySet<string>;
  /** Folders fetched for opened nodes (the root's come from `rootChildren`). */
  children: ReadonlyMap<string, readonly DirEntry[]>;
  fetching: ReadonlySet<string>;
  rootChildren: readonly DirEntry[];
  toggle(path: string): void;
}

async function foldersIn(path: string): Promise<DirEntry[]> {
  return (await listDir(path)).filter((entry) => entry.is_dir);
}

const NONE: readonly DirEntry[] = [];

/** The folder tree under the root: open nodes, their fetched folders, and reloads of both. */
export function useFolderTree(root: string, reloads: number): FolderTree {
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set([root]));
  const [children, setChildren] = useState<ReadonlyMap<string, readonly DirEntry[]>>(() => new Map());
  const [fetching, setFetching] = useState<ReadonlySet<string>>(() => new Set());
  const [rootChildren, setRootChildren] = useState<readonly DirEntry[]>(NONE);
  const state = useRef({ expanded, children, fetching });
  useEffect(() => {
    state.current = { expanded, children, fetching };
  });

  // A new root starts with only itself open.
  useEffect(() => {
    setExpanded(new Set([root]));
    setChildren(new Map());
    setFetching(new Set());
  }, [root]);

  useEffect(() => {
    if (root === "") return;
    let current = true;
    void foldersIn(root).then((folders) => {
      if (current) setRootChildren(folders);
    });
    return () => {
      current = false;
    };
  }, [root, reloads]);

  // A reload fetches every open node again (the root's folders come from the effect above).
  const firstReload = useRef(reloads);
  useEffect(() => {
    if (reloads === firstReload.current) return;
    let current = true;
    const open = [...state.current.expanded].filter((path) => path !== root);
    void Promise.all(open.map(async (path) => [path, await foldersIn(path)] as const)).then((pairs) => {
      if (current) setChildren(new Map(pairs));
    });
    return () => {
      current = false;
    };
  }, [reloads, root]);

  const toggle = useCallback(
    (path: string) => {
      const { expanded: open, children: fetched, fetching: pending } = state.current;
      const next = new Set(open);
      if (next.has(path)) {
        next.delete(path);
        setExpanded(next);
        return;
      }
      next.add(path);
      setExpanded(next);
      if (path === root || fetched.has(path) || pending.has(path)) return;
      setFetching((now) => new Set(now).add(path));
      void foldersIn(path).then((folders) => {
        setChildren((now) => new Map(now).set(path, folders));
        setFetching((now) => {
          const rest = new Set(now);
          rest.delete(path);
          return rest;
        });
      });
    },
    [root],
  );

  return { expanded, children, fetching, rootChildren, toggle };
}
