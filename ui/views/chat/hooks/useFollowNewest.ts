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
  const contentHeight = useRef(-1);

  const toBottom = useCallback(() => {
    const element = scroller.current;
    if (!element) return;
    element.scrollTop = element.scrollHeight;
    contentHeight.current = element.scrollHeight;
  }, [scroller]);

  // Only a change of the content's height pins the view: a render caused by the user's own
  // scrolling (the virtual list redraws on every scroll) must not pull the thread back down.
  useLayoutEffect(() => {
    const element = scroller.current;
    if (following.current && element && element.scrollHeight !== contentHeight.current) toBottom();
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
    contentHeight.current = element.scrollHeight;
    const atBottom = element.scrollHeight - element.scrollTop - element.clientHeight < BOTTOM_SLACK;
    following.current = atBottom;
    setAway(!atBottom);
  }, [scroller]);

  return { away, onScroll, jump };
}
