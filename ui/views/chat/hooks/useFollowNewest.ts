import type { RefObject } from "react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";

/** Under this many pixels from the bottom the thread counts as at the bottom. */
const BOTTOM_SLACK = 60;

export interface FollowNewest {
  /** The user has scrolled away from the newest message. */
  away: boolean;
  onScroll(): void;
  /** Scrolls to the bottom and follows new messages again. */
  jump(): void;
}

/**
 * Keeps a scrolling thread at its newest message while the user is there, through every render
 * (answers arriving, rows being measured), and lets go once the user scrolls up.
 */
export function useFollowNewest(scroller: RefObject<HTMLElement | null>, jumpTick: number): FollowNewest {
  const following = useRef(true);
  const [away, setAway] = useState(false);

  const toBottom = useCallback(() => {
    const element = scroller.current;
    if (element) element.scrollTop = element.scrollHeight;
  }, [scroller]);

  useLayoutEffect(() => {
    if (following.current) toBottom();
  });

  const jump = useCallback(() => {
    following.current = true;
    setAway(false);
    toBottom();
  }, [toBottom]);

  useEffect(() => {
    jump();
  }, [jumpTick, jump]);

  const onScroll = useCallback(() => {
    const element = scroller.current;
    if (!element) return;
    const atBottom = element.scrollHeight - element.scrollTop - element.clientHeight < BOTTOM_SLACK;
    following.current = atBottom;
    setAway(!atBottom);
  }, [scroller]);

  return { away, onScroll, jump };
}
