import { useEffect, useRef, useState } from "react";
import type { ToastAction } from "../../data/events";
import { TOAST_EVENT } from "../../data/events";

/** How long a toast stays, counted from its own arrival. */
export const TOAST_LIFETIME_MS = 5000;
/** A toast with an action ("Undo") stays longer, so there is time to reach its button. */
export const ACTION_TOAST_LIFETIME_MS = 8000;

interface Toast {
  id: number;
  title: string;
  body: string;
  action: ToastAction | null;
}

function textOf(detail: unknown, field: "title" | "body"): string {
  if (typeof detail !== "object" || detail === null) return "";
  const value: unknown = (detail as Record<string, unknown>)[field];
  return typeof value === "string" ? value : "";
}

function actionOf(detail: unknown): ToastAction | null {
  if (typeof detail !== "object" || detail === null) return null;
  const action: unknown = (detail as Record<string, unknown>).action;
  if (typeof action !== "object" || action === null) return null;
  const { label, run, ariaLabel } = action as Record<string, unknown>;
  if (typeof label !== "string" || label === "" || typeof run !== "function") return null;
  return { label, run: () => void run(), ariaLabel: typeof ariaLabel === "string" ? ariaLabel : undefined };
}

function slotOf(detail: unknown): string | null {
  if (typeof detail !== "object" || detail === null) return null;
  const slot: unknown = (detail as Record<string, unknown>).slot;
  return typeof slot === "string" && slot !== "" ? slot : null;
}

function lifetimeOf(detail: unknown, action: ToastAction | null): number {
  const lifetime: unknown = typeof detail === "object" && detail !== null ? (detail as Record<string, unknown>).lifetimeMs : undefined;
  if (typeof lifetime === "number" && Number.isFinite(lifetime) && lifetime > 0) return lifetime;
  return action === null ? TOAST_LIFETIME_MS : ACTION_TOAST_LIFETIME_MS;
}

function signalOf(detail: unknown): AbortSignal | null {
  if (typeof detail !== "object" || detail === null) return null;
  const until: unknown = (detail as Record<string, unknown>).until;
  return until instanceof AbortSignal ? until : null;
}

/** Shows a toast for every `korvane:toast` event, stacked in the bottom-right corner. */
export function ToastHost() {
  const [toasts, setToasts] = useState<Toast[]>([]);
  const nextId = useRef(1);
  const closeToast = useRef<(id: number) => void>(() => undefined);

  useEffect(() => {
    const timers = new Map<number, number>();
    // The slot of each shown toast that has one.
    const slots = new Map<number, string>();
    const close = (id: number) => {
      const timer = timers.get(id);
      if (timer !== undefined) window.clearTimeout(timer);
      timers.delete(id);
      slots.delete(id);
      setToasts((shown) => shown.filter((other) => other.id !== id));
    };
    const onToast = (event: Event) => {
      const detail: unknown = event instanceof CustomEvent ? event.detail : undefined;
      const signal = signalOf(detail);
      if (signal?.aborted === true) return;
      const action = actionOf(detail);
      const slot = slotOf(detail);
      const toast: Toast = { id: nextId.current++, title: textOf(detail, "title"), body: textOf(detail, "body"), action };
      if (slot !== null) {
        for (const [id, shownSlot] of slots) if (shownSlot === slot) close(id);
        slots.set(toast.id, slot);
      }
      setToasts((shown) => [...shown, toast]);
      timers.set(toast.id, window.setTimeout(() => close(toast.id), lifetimeOf(detail, action)));
      signal?.addEventListener("abort", () => close(toast.id), { once: true });
    };
    closeToast.current = close;
    window.addEventListener(TOAST_EVENT, onToast);
    return () => {
      window.removeEventListener(TOAST_EVENT, onToast);
      for (const timer of timers.values()) window.clearTimeout(timer);
    };
  }, []);

  if (toasts.length === 0) return null;
  return (
    <div className="toasts" role="status" aria-live="polite">
      {toasts.map((toast) => (
        <div key={toast.id} className={toast.action === null ? "toast" : "toast toast--action"} data-toast-id={toast.id}>
          {toast.title !== "" && <div className="toast__title">{toast.title}</div>}
          {toast.body !== "" && <div className="toast__body">{toast.body}</div>}
          {toast.action !== null && (
            <button
              type="button"
              className="toast__action"
              aria-label={toast.action.ariaLabel ?? [toast.action.label, toast.title].filter(Boolean).join(": ")}
              onClick={() => {
                closeToast.current(toast.id);
                toast.action?.run();
              }}
            >
              {toast.action.label}
            </button>
          )}
        </div>
      ))}
    </div>
  );
}
