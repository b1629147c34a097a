import type { ReactNode } from "react";
import { useEffect, useId, useRef } from "react";

interface ModalProps {
  title: string;
  /** Escape and a click outside call `onDismiss`; without it the dialog stays until a button closes it. */
  onDismiss?: () => void;
  width?: number;
  className?: string;
  children: ReactNode;
}

/** A modal card over a dimmed backdrop; the first control takes the focus when it opens. */
export function Modal({ title, onDismiss, width = 440, className, children }: ModalProps) {
  const titleId = useId();
  const card = useRef<HTMLDivElement>(null);
  const dismiss = useRef(onDismiss);
  useEffect(() => {
    dismiss.current = onDismiss;
  });

  useEffect(() => {
    const first = card.current?.querySelector<HTMLElement>("input, button:not([disabled]), [tabindex]");
    first?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape" && dismiss.current !== undefined) {
        event.stopPropagation();
        dismiss.current();
      }
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  return (
    <div
      className="settings-modal__backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) dismiss.current?.();
      }}
    >
      <div
        ref={card}
        className={className === undefined ? "settings-modal" : `settings-modal ${className}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        style={{ width }}
      >
        <h2 id={titleId} className="settings-modal__title">
          {title}
        </h2>
        {children}
      </div>
    </div>
  );
}
