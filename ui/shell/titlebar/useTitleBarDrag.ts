import type { MouseEvent } from "react";
import { useRef } from "react";
import { startWindowDrag, toggleMaximizeWindow } from "../../platform/window";

/** How far the pointer must travel with the button down before the window follows it. */
const DRAG_THRESHOLD_PX = 3;

/** Controls of the title bar keep their own clicks; everything else is the drag region. */
function isEmptyArea(target: EventTarget): boolean {
  return target instanceof Element && target.closest("button, a, input, select, textarea, [role='button']") === null;
}

interface DragHandlers {
  onMouseDown: (event: MouseEvent) => void;
  onMouseMove: (event: MouseEvent) => void;
  onMouseUp: () => void;
  onDoubleClick: (event: MouseEvent) => void;
}

/**
 * Dragging the empty title-bar area moves the window; a double-click toggles maximise. The drag is
 * handed to the window manager only once the pointer moves, so the clicks of a double-click still
 * reach the page.
 */
export function useTitleBarDrag(): DragHandlers {
  const pressedAt = useRef<{ x: number; y: number } | null>(null);
  return {
    onMouseDown(event) {
      pressedAt.current =
        event.button === 0 && isEmptyArea(event.target) ? { x: event.clientX, y: event.clientY } : null;
    },
    onMouseMove(event) {
      const start = pressedAt.current;
      if (start === null) return;
      if ((event.buttons & 1) === 0) {
        pressedAt.current = null;
        return;
      }
      if (Math.hypot(event.clientX - start.x, event.clientY - start.y) >= DRAG_THRESHOLD_PX) {
        pressedAt.current = null;
        void startWindowDrag();
      }
    },
    onMouseUp() {
      pressedAt.current = null;
    },
    onDoubleClick(event) {
      if (isEmptyArea(event.target)) void toggleMaximizeWindow();
    },
  };
}
