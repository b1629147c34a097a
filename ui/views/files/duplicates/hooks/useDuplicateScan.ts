import { useCallback, useEffect, useRef, useState } from "react";
import { hashFiles } from "../../../../platform/contentHash";
import { listDir } from "../../../../platform/files";
import type { DuplicateGroup } from "../scan";
import { scanForDuplicates, withoutCopy, yieldToUi } from "../scan";

export interface DuplicateScan {
  scanning: boolean;
  filesSeen: number;
  /** While the candidates' contents are compared: how many are done out of how many; else null. */
  comparing: { checked: number; candidates: number } | null;
  /** Null until a scan has finished. */
  groups: DuplicateGroup[] | null;
  /** The last scan was stopped before it finished. */
  cancelled: boolean;
  /** Files of equal name and size whose contents the last scan could not read. */
  uncompared: number;
  rescan(): void;
  cancel(): void;
  /** Forgets one copy after it went to the Trash. */
  removeCopy(path: string): void;
  /** Shows the groups again as they were before the copy at `path`, the last one removed, went. */
  putBack(path: string): void;
}

interface Run {
  stopped: boolean;
}

/**
 * Scans `folder` when mounted, again on `rescan`; unmounting stops a running walk at its next step.
 * Only the latest run may change the state.
 */
export function useDuplicateScan(folder: string): DuplicateScan {
  const [scanning, setScanning] = useState(true);
  const [filesSeen, setFilesSeen] = useState(0);
  const [comparing, setComparing] = useState<DuplicateScan["comparing"]>(null);
  const [groups, setGroups] = useState<DuplicateGroup[] | null>(null);
  const [cancelled, setCancelled] = useState(false);
  const [uncompared, setUncompared] = useState(0);
  const current = useRef<Run>({ stopped: true });
  const beforeRemoval = useRef<{ path: string; groups: DuplicateGroup[] } | null>(null);

  const start = useCallback(() => {
    current.current.stopped = true;
    const run: Run = { stopped: false };
    current.current = run;
    beforeRemoval.current = null;
    setScanning(true);
    setFilesSeen(0);
    setComparing(null);
    setGroups(null);
    setCancelled(false);
    setUncompared(0);
    const isLatest = () => current.current === run;
    void scanForDuplicates(folder, {
      listDir,
      hashFiles,
      isCancelled: () => run.stopped,
      onProgress: (count) => {
        if (isLatest()) setFilesSeen(count);
      },
      onCompareProgress: (checked, candidates) => {
        if (isLatest()) setComparing({ checked, candidates });
      },
      yieldToUi,
    }).then((outcome) => {
      // A stopped run has already been shown as cancelled (or closed, or replaced).
      if (!isLatest() || run.stopped || outcome.cancelled) return;
      setFilesSeen(outcome.filesSeen);
      setComparing(null);
      setGroups(outcome.groups);
      setUncompared(outcome.uncompared);
      setScanning(false);
    });
  }, [folder]);

  useEffect(() => {
    start();
    return () => {
      current.current.stopped = true;
    };
  }, [start]);

  // Shown at once: a content check the host is still reading (whole videos, say) is not waited
  // for, and the walk stops at its next step.
  const cancel = useCallback(() => {
    const run = current.current;
    if (run.stopped) return;
    run.stopped = true;
    setComparing(null);
    setCancelled(true);
    setScanning(false);
  }, []);
  const removeCopy = useCallback((path: string) => {
    setGroups((shown) => {
      if (shown === null) return shown;
      beforeRemoval.current = { path, groups: shown };
      return withoutCopy(shown, path);
    });
  }, []);
  const putBack = useCallback((path: string) => {
    const before = beforeRemoval.current;
    beforeRemoval.current = null;
    // After a rescan the shown groups are newer than the copy's removal and stay as they are.
    if (before?.path === path) setGroups(before.groups);
  }, []);

  return { scanning, filesSeen, comparing, groups, cancelled, uncompared, rescan: start, cancel, removeCopy, putBack };
}
