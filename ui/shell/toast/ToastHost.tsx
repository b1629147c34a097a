import { useEffect, useRef, useState } from "react";
import { TOAST_EVENT } from "../../data/events";

/** How long a toast stays, counted from its own arrival. */
export const TOAST_LIFETIME_MS = 5000;

interface Toast {
  id: number;
  title: string;
  body: string;
}

function textOf(detail: unknown, field: "title" | "body"): string {
  if (typeof detail !== "object" || detail === null) return "";
  const value: unknown = (detail as Record<string, unknown>)[field];
  return typeof value === "string" ? value : "";
}

/** Shows a toast for every `korvane:toast` event, stacked in the bottom-right corner. */
export function ToastHost() {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const nextId = useRef(1);

  useEffect(() => {
    const timers = new Set<number>();
    const onToast = (event: Event) => {
      const detail: unknown = event instanceof CustomEvent ? event.detail : undefined;
      const toast: Toast = { id: nextId.current++, title: textOf(detail, "title"), body: textOf(detail, "body") };
      setToasts((shown) => [...shown, toast]);
      const timer = window.setTimeout(() => {
        timers.delete(timer);
        setToasts((shown) => shown.filter((other) => other.id !== toast.id));
      }, TOAST_LIFETIME_MS);
      timers.add(timer);
    };
    window.addEventListener(TOAST_EVENT, onToast);
    return () => {
      window.removeEventListener(TOAST_EVENT, onToast);
      for (const timer of timers) window.clearTimeout(timer);
    };
  }, []);

  if (toasts.length === 0) return null;
  return (
    <div className="toasts" role="status" aria-live="polite">
      {toasts.map((toast) => (
        <div key={toast.id} className="toast" data-toast-id={toast.id}>
          {toast.title !== "" && <div className="toast__title">{toast.title}</div>}
          {toast.body !== "" && <div className="toast__body">{toast.body}</div>}
        </div>
      ))}
    </div>
  );
}
