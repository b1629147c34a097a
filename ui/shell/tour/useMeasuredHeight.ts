import { useCallback, useLayoutEffect, useRef, useState } from "react";

// The box as drawn, rounded up: offsetHeight can fall a few pixels short of it.
const drawnHeight = (node: HTMLElement) => Math.ceil(node.getBoundingClientRect().height);

/**
 * The rendered height of the element given the returned ref: measured after every render (before
 * paint), and again whenever the element's size changes on its own — a step's card is a new
 * element, and its text may wrap differently once laid out.
 */
export function useMeasuredHeight(): [(node: HTMLElement | null) => void, number] {
  const [height, setHeight] = useState(0);
  const element = useRef<HTMLElement | null>(null);
  const observer = useRef<ResizeObserver | null>(null);

  const ref = useCallback((node: HTMLElement | null) => {
    observer.current?.disconnect();
    observer.current = null;
    element.current = node;
    if (node === null || typeof ResizeObserver === "undefined") return;
    observer.current = new ResizeObserver(() => setHeight(drawnHeight(node)));
    observer.current.observe(node);
  }, []);

  useLayoutEffect(() => {
    const measured = element.current === null ? 0 : drawnHeight(element.current);
    if (measured !== height) setHeight(measured);
  });
  return [ref, height];
}
