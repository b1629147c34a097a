import { useEffect, useRef } from "react";
import type { NavTarget } from "./nav/navContext";
import { useNav } from "./useNav";
import type { ViewId } from "./viewRegistry";

/**
 * Hands the view the record or action it was opened for (from the search palette, say). `take`
 * answers false while it cannot act yet (its records are still loading); it is asked again after
 * each render of the view until it answers otherwise, and each request is handed over once.
 */
export function useNavTarget(view: ViewId, take: (target: NavTarget) => boolean | void): void {
  const { target, takeTarget } = useNav();
  const taken = useRef(0);
  const latestTake = useRef(take);
  useEffect(() => {
    latestTake.current = take;
  });
  useEffect(() => {
    if (target === null || target.view !== view || target.seq === taken.current) return;
    if (latestTake.current(target) === false) return;
    taken.current = target.seq;
    takeTarget(target.seq);
  });
}
