import { useCallback, useMemo } from "react";
import { useSetting } from "../../../data/useSetting";

export interface HideList {
  hidden: ReadonlySet<string>;
  hide(paths: readonly string[]): void;
  unhide(paths: readonly string[]): void;
}

const NONE: readonly string[] = [];

function pathsOf(value: unknown): readonly string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : NONE;
}

/**
 * The user's private hide list ("files.hidden"); it only changes what this view shows. Paths hidden
 * or shown again before the stored list has arrived are applied to it when it comes and then
 * written: writing earlier would replace the stored list by the few paths changed so far.
 */
export function useHideList(): HideList {
  const [paths, change] = useSetting<readonly string[]>("files.hidden", NONE, { parse: pathsOf });
  const hidden = useMemo<ReadonlySet<string>>(() => new Set(paths), [paths]);

  const hide = useCallback(
    (more: readonly string[]) => change((now) => [...new Set([...now, ...more])]),
    [change],
  );
  const unhide = useCallback(
    (shown: readonly string[]) => {
      const again = new Set(shown);
      change((now) => now.filter((path) => !again.has(path)));
    },
    [change],
  );
  return { hidden, hide, unhide };
}
