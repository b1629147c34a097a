import type { ReactNode, RefObject } from "react";
import { useEffect, useId, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { Icon } from "./Icon";
import { isTopLayer, pushLayer } from "./layers";
import "./kit.css";

export interface DialogProps {
  title: ReactNode;
  /** A line under the title that assistive technology reads with it. */
  description?: ReactNode;
  children?: ReactNode;
  /** The buttons, at the foot of the card. */
  actions?: ReactNode;
  /** Escape and a press on the backdrop call it; without it only the dialog's own buttons close it. */
  onDismiss?: () => void;
  /** The element that takes the focus when the dialog opens; else the first field or button in it. */
  initialFocus?: RefObject<HTMLElement | null>;
  /** "alertdialog" for a question that interrupts (an unsaved-change warning). */
  role?: "dialog" | "alertdialog";
  /** Width of the card in CSS pixels (it never grows past the window). */
  width?: number;
  /** Classes of the card, for a view's own content inside it. */
  className?: string;
  /** Classes of the backdrop, for what a view draws beside its card (the palette's shadow). */
  backdropClassName?: string;
  /** A test id for the card; its backdrop gets the same id with "-backdrop". */
  testId?: string;
  /** With `onDismiss`, a × button beside the title with this accessible name. */
  closeLabel?: string;
}

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

function focusables(card: HTMLElement): HTMLElement[] {
  return Array.from(card.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((element) => !element.closest("[hidden]"));
}

/** Tab from the last control (or from outside the card) goes to the first one, Shift+Tab the other way. */
function keepTabInside(card: HTMLElement, event: Pick<KeyboardEvent, "key" | "shiftKey" | "preventDefault">): void {
  if (event.key !== "Tab") return;
  const list = focusables(card);
  if (list.length === 0) {
    event.preventDefault();
    return;
  }
  const first = list[0];
  const last = list[list.length - 1];
  const at = document.activeElement;
  if (event.shiftKey && (at === first || !card.contains(at))) {
    event.preventDefault();
    last?.focus();
  } else if (!event.shiftKey && (at === last || !card.contains(at))) {
    event.preventDefault();
    first?.focus();
  }
}

/**
 * A modal card over a dimmed backdrop, in a portal at the end of the page. It takes the focus when
 * it opens, keeps Tab inside, closes on Escape or a press on the backdrop when `onDismiss` is
 * given, and gives the focus back to the element that had it before.
 */
export function Dialog({ title, description, children, actions, onDismiss, initialFocus, role = "dialog", width = 440, className, backdropClassName, testId, closeLabel }: DialogProps) {
  const titleId = useId();
  const descriptionId = useId();
  const card = useRef<HTMLDivElement>(null);
  // Read while rendering, before a field inside takes the focus with autoFocus.
  const [opener] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  const dismiss = useRef(onDismiss);
  useEffect(() => {
    dismiss.current = onDismiss;
  });

  // Placed during the commit that shows the card, so an Escape pressed as soon as the dialog is
  // on screen (a fast hand, a busy machine) already reaches it.
  useLayoutEffect(() => {
    const element = card.current;
    if (initialFocus?.current != null) initialFocus.current.focus({ preventScroll: true });
    else if (element !== null && !element.contains(document.activeElement)) (focusables(element)[0] ?? element).focus({ preventScroll: true });
    const layer = { onEscape: () => dismiss.current?.() };
    const popLayer = pushLayer(layer);
    // When the focused control leaves the page (the row it belonged to went), the focus falls to
    // the page itself and the next Tab would start behind the dialog: it comes back into the card.
    const strayTab = (event: KeyboardEvent) => {
      const at = document.activeElement;
      if (element !== null && (at === null || at === document.body) && isTopLayer(layer)) keepTabInside(element, event);
    };
    document.addEventListener("keydown", strayTab);
    return () => {
      document.removeEventListener("keydown", strayTab);
      popLayer();
      const now = document.activeElement;
      const lost = now === null || now === document.body || element?.contains(now) === true;
      if (lost && opener?.isConnected === true) opener.focus({ preventScroll: true });
    };
    // The focus is placed once, when the dialog opens.
  }, [opener]);


  return createPortal(
    <div
      className={["kit-dialog__backdrop", role === "alertdialog" ? "kit-dialog__backdrop--alert" : "", backdropClassName ?? ""].filter(Boolean).join(" ")}
      data-testid={testId === undefined ? undefined : `${testId}-backdrop`}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) dismiss.current?.();
      }}
    >
      <div
        ref={card}
        className={className === undefined ? "kit-dialog" : `kit-dialog ${className}`}
        role={role}
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={description === undefined ? undefined : descriptionId}
        tabIndex={-1}
        style={{ width }}
        data-testid={testId}
        // Only its own buttons close it: the page's shortcuts leave it alone (see SearchProvider).
        data-answer-required={onDismiss === undefined ? "" : undefined}
        onKeyDown={(event) => {
          if (card.current !== null) keepTabInside(card.current, event);
        }}
      >
        <div className="kit-dialog__head">
          <h2 id={titleId} className="kit-dialog__title">
            {title}
          </h2>
          {closeLabel !== undefined && onDismiss !== undefined && (
            <button type="button" className="kit-dialog__close" aria-label={closeLabel} title={closeLabel} onClick={onDismiss}>
              <Icon name="close" size={16} />
            </button>
          )}
        </div>
        {description !== undefined && (
          <div id={descriptionId} className="kit-dialog__description">
            {description}
          </div>
        )}
        {children}
        {actions !== undefined && <div className="kit-dialog__actions">{actions}</div>}
      </div>
    </div>,
    document.body,
  );
}
