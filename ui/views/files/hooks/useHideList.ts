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

/** The user's private hide list ("files.hidden"); it only changes what this view shows. */
export function useHideList(): HideList {
  const [hidden, setHidden] = useState<ReadonlySet<string>>(() => new Set());
  const current = useRef(hidden);

  useEffect(() => {
    let open = true;
    void getSetting<unknown>("files.hidden", []).then((stored) => {
      if (!open) return;
      // Paths hidden before the stored list arrived are kept as well.
      const merged = new Set([...pathsOf(stored), ...current.current]);
      current.current = merged;
      setHidden(merged);
    });
    return () => {
      open = false;
    };
  }, []);

  const store = useCallback((next: ReadonlySet<string>) => {
    current.current = next;
    setHidden(next);
    void setSetting("files.hidden", [...next]);
  }, []);

  const hide = useCallback(
    (paths: readonly string[]) => store(new Set([...current.current, ...paths])),
    [store],
  );
  const unhide = useCallback(
    (paths: readonly string[]) => {
      const next = new Set(current.current);
      for (const path of paths) next.delete(path);
      store(next);
    },
    [store],
  );
  return { hidden, hide, unhide };
}
