import type { ReactNode } from "react";
import { useEffect } from "react";

/** A centred dialog over a backdrop; Escape or a click on the backdrop cancels. */
export function Modal({ title, onCancel, children, className = "" }: { title: string; onCancel(): void; children: ReactNode; className?: string }) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.stopPropagation();
        onCancel();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [onCancel]);

  return (
    <div className="files-modal-backdrop" onMouseDown={(event) => event.target === event.currentTarget && onCancel()}>
      <div className={`files-modal ${className}`} role="dialog" aria-modal="true" aria-label={title}>
        <h2 className="files-modal__title">{title}</h2>
        {children}
      </div>
    </div>
  );
}
