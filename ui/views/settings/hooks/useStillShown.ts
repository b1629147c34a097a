import type { RefObject } from "react";
import { useEffect, useRef } from "react";

/** Whether the component is still on screen, for work that finishes after the user may have left. */
export function useStillShown(): RefObject<boolean> {
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  return shown;
}
