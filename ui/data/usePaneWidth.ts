import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, setSetting } from "./settings";

export interface PaneWidthOptions {
  /** -1 for a splitter on the pane's left edge, where dragging left widens it. */
  direction?: 1 | -1;
  /** Width restored by a double-click; the initial width when not given. */
  resetWidth?: number;
}

/** The pointer position a splitter drag needs; React's and the DOM's mouse events both fit. */
export interface SplitterPointer {
  clientX: number;
  preventDefault(): void;
}

export interface PaneWidth {
  /** Whole CSS pixels. */
  width: number;
  /** Clamps, shows and stores the width. */
  setWidth(value: number): void;
  onSplitterMouseDown(event: SplitterPointer): void;
  onSplitterDoubleClick(): void;
  /** The remembered width has been read. */
  loaded: boolean;
}

/** The nearest whole number within [min, max]; a non-number gives min. */
export function clampPaneWidth(value: number, min: number, max: number): number {
  if (Number.isNaN(value)) return min;
  return Math.min(max, Math.max(min, Math.round(value)));
}

/** A pane width remembered as a setting and changed by dragging its splitter. */
export function usePaneWidth(
  settingKey: string,
  initial: number,
  min: number,
  max: number,
  options: PaneWidthOptions = {},
): PaneWidth {
  const [width, setShownWidth] = useState(() => clampPaneWidth(initial, min, max));
  const [loaded, setLoaded] = useState(false);
  const currentWidth = useRef(width);
  const direction = options.direction ?? 1;
  const reset = options.resetWidth ?? initial;
  const limits = useRef({ min, max, direction, reset });
  const endDrag = useRef<(() => void) | null>(null);
  // A width the user set (by dragging or double-clicking) before the stored one was read wins.
  const setByUser = useRef(false);

  useEffect(() => {
    limits.current = { min, max, direction, reset };
  });

  const show = useCallback((value: number): number => {
    const clamped = clampPaneWidth(value, limits.current.min, limits.current.max);
    currentWidth.current = clamped;
    setShownWidth(clamped);
    return clamped;
  }, []);

  useEffect(() => {
    let shown = true;
    void getSetting<unknown>(settingKey, initial).then((stored) => {
      if (!shown) return;
      if (!setByUser.current && typeof stored === "number" && Number.isFinite(stored)) show(stored);
      setLoaded(true);
    });
    return () => {
      shown = false;
    };
    // Read again only for a new key: a changed initial width is no reason to re-read.
  }, [settingKey, show]);

  // A pane that goes away mid-drag must still give the page its cursor and selection back.
  useEffect(() => () => endDrag.current?.(), []);

  const setWidth = useCallback(
    (value: number) => {
      setByUser.current = true;
      void setSetting(settingKey, show(value));
    },
    [settingKey, show],
  );

  const onSplitterMouseDown = useCallback(
    (event: SplitterPointer) => {
      event.preventDefault();
      endDrag.current?.();
      const startX = event.clientX;
      const startWidth = currentWidth.current;
      const page = document.body.style;
      const previousCursor = page.cursor;
      const previousUserSelect = page.userSelect;
      page.cursor = "col-resize";
      page.userSelect = "none";

      const onMove = (move: MouseEvent): void => {
        setByUser.current = true;
        show(startWidth + (move.clientX - startX) * limits.current.direction);
      };
      const stop = (): void => {
        window.removeEventListener("mousemove", onMove);
        window.removeEventListener("mouseup", onUp);
        page.cursor = previousCursor;
        page.userSelect = previousUserSelect;
        endDrag.current = null;
      };
      // Stored once, at the end: a drag is one change, not hundreds.
      const onUp = (): void => {
        stop();
        void setSetting(settingKey, currentWidth.current);
      };
      window.addEventListener("mousemove", onMove);
      window.addEventListener("mouseup", onUp);
      endDrag.current = stop;
    },
    [settingKey, show],
  );

  const onSplitterDoubleClick = useCallback(() => {
    setWidth(limits.current.reset);
  }, [setWidth]);

  return { width, setWidth, onSplitterMouseDown, onSplitterDoubleClick, loaded };
}
