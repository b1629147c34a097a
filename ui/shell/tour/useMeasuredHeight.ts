import { useLayoutEffect, useState } from "react";
import type { RefObject } from "react";

/**
 * The element's rendered height: measured after every render (before paint), and again whenever
 * the element's size changes without a render of ours (text wrapping once fonts settle, say).
 */
export function useMeasuredHeight(element: RefObject<HTMLElement | null>): number {
  const [height, setHeight] = useState(0);
  const node = element.current;
  useLayoutEffect(() => {
    const measured = element.current?.offsetHeight ?? 0;
    if (measured !== height) setHeight(measured);
  });
  useLayoutEffect(() => {
    if (node === null || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setHeight(node.offsetHeight));
    observer.observe(node);
    return () => observer.disconnect();
  }, [node]);
  return height;
}
