import type { RefObject } from "react";
import { useEffect, useRef } from "react";

/** While `active`, a mouse press outside `area` calls `onOutside`. */
export function useOutsidePress(area: RefObject<HTMLElement | null>, active: boolean, onOutside: () => void): void {
  const latest = useRef(onOutside);
  useEffect(() => {
    latest.current = onOutside;
  });
  useEffect(() => {
    if (!active) return;
    const onPress = (event: MouseEvent) => {
      if (event.target instanceof Node && area.current?.contains(event.target)) return;
      latest.current();
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [active, area]);
}
