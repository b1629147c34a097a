import { useLayoutEffect, useState } from "react";
import type { RefObject } from "react";

/** The element's rendered height, measured after every render (before paint) and kept when unchanged. */
export function useMeasuredHeight(element: RefObject<HTMLElement | null>): number {
  const [height, setHeight] = useState(0);
  useLayoutEffect(() => {
    const measured = element.current?.offsetHeight ?? 0;
    if (measured !== height) setHeight(measured);
  });
  return height;
}
