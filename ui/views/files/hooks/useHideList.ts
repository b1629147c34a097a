import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, setSetting } from "../../../data/settings";

export interface HideList {
  hidden: ReadonlySet<string>;
  hide(paths: readonly string[]): void;
  unhide(paths: readonly string[]): void;
}

function pathsOf(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];
}

type Change = (paths: ReadonlySet<string>) => ReadonlySet<string>;

/**
 * The user's private hide list ("files.hidden"); it only changes what this view shows. Paths hidden
 * or shown again before the stored list has arrived are applied to it when it comes and then
 * written: writing earlier would replace the stored list by the few paths changed so far.
 */
export function useHideList(): HideList {
  const [hidden, setHidden] = useState<ReadonlySet<string>>(() => new Set());
  const current = useRef(hidden);
  const changedBeforeLoad = useRef<Change[] | null>([]);

  useEffect(() => {
    let open = true;
    void getSetting<unknown>("files.hidden", []).then((stored) => {
      if (!open) return;
      const early = changedBeforeLoad.current ?? [];
      changedBeforeLoad.current = null;
      const merged = early.reduce<ReadonlySet<string>>((paths, change) => change(paths), new Set(pathsOf(stored)));
      current.current = merged;
      setHidden(merged);
      if (early.length > 0) void setSetting("files.hidden", [...merged]);
    });
    return () => {
      open = false;
    };
  }, []);

  const apply = useCallback((change: Change) => {
    const next = change(current.current);
    current.current = next;
    setHidden(next);
    if (changedBeforeLoad.current === null) void setSetting("files.hidden", [...next]);
    else changedBeforeLoad.current.push(change);
  }, []);

  const hide = useCallback(
    (paths: readonly string[]) => apply((now) => new Set([...now, ...paths])),
    [apply],
  );
  const unhide = useCallback(
    (paths: readonly string[]) =>
      apply((now) => {
        const next = new Set(now);
        for (const path of paths) next.delete(path);
        return next;
      }),
    [apply],
  );
  return { hidden, hide, unhide };
}
