import type { RefObject } from "react";
import { useEffect, useRef } from "react";
import { pushLayer } from "./layers";

export type DismissReason = "escape" | "outside" | "scroll" | "resize";

/**
 * The one dismiss rule of every popup of the app (menus, pickers): while `active`, Escape (when
 * this popup is the top layer), a press outside `inside` (the popup first, then the controls that
 * open it), a scroll outside the popup (unless the popup moves with the page) or a window resize
 * call `onDismiss` with the reason.
 */
export function useDismiss(
  active: boolean,
  inside: ReadonlyArray<RefObject<HTMLElement | null>>,
  onDismiss: (reason: DismissReason) => void,
  { closeOnScroll = true }: { closeOnScroll?: boolean } = {},
): void {
  const latest = useRef({ inside, onDismiss });
  useEffect(() => {
    latest.current = { inside, onDismiss };
  });
  useEffect(() => {
    if (!active) return;
    const within = (target: EventTarget | null): boolean =>
      target instanceof Node && latest.current.inside.some((ref) => ref.current?.contains(target) === true);
    const onPress = (event: Event) => {
      if (!within(event.target)) latest.current.onDismiss("outside");
    };
    const onScroll = (event: Event) => {
      if (!closeOnScroll) return;
      const popup = latest.current.inside[0]?.current;
      if (event.target instanceof Node && popup?.contains(event.target) === true) return;
      latest.current.onDismiss("scroll");
    };
    const onResize = () => latest.current.onDismiss("resize");
    const popLayer = pushLayer({ onEscape: () => latest.current.onDismiss("escape") });
    // Capture, so a handler of the page that stops the event cannot keep a popup open.
    document.addEventListener("mousedown", onPress, true);
    window.addEventListener("scroll", onScroll, true);
    window.addEventListener("resize", onResize);
    return () => {
      popLayer();
      document.removeEventListener("mousedown", onPress, true);
      window.removeEventListener("scroll", onScroll, true);
      window.removeEventListener("resize", onResize);
    };
  }, [active, closeOnScroll]);
}
