// Window events through which the data layer tells the rest of the UI what happened.
// Dispatching never fails towards the caller: a listener's trouble is not the writer's.

export const SETTING_CHANGED_EVENT = "korvane:setting";
export const STORE_LOCKED_EVENT = "korvane:store-locked";
/** Work data was written: the key and the value written, for whoever keeps a view of it (the search). */
export const WORK_DATA_EVENT = "korvane:work-data";
/** Shown by the shell's toast host. */
export const TOAST_EVENT = "korvane:toast";

export interface SettingChangedDetail {
  /** The setting's key without the "setting." prefix. */
  key: string;
}

/** A button on a toast, such as "Undo"; pressing it runs `run` and closes the toast. */
export interface ToastAction {
  label: string;
  run(): void;
  /** The button's accessible name when the label alone would be unclear (default: label and title). */
  ariaLabel?: string;
}

export interface ToastDetail {
  title?: string;
  body?: string;
  /** A toast with an action stays 8 seconds instead of 5. */
  action?: ToastAction;
  /** The toast closes when this aborts (its action no longer makes sense, e.g. its view closed). */
  until?: AbortSignal;
  /** How long the toast stays, in milliseconds, when its view names its own time. */
  lifetimeMs?: number;
  /** A view's one toast place: a new toast of the same slot takes the shown one's place, its time started anew. */
  slot?: string;
}

function dispatch(event: Event): void {
  try {
    window.dispatchEvent(event);
  } catch {
    // Ignored on purpose (see above).
  }
}

export function announceSettingChanged(key: string): void {
  dispatch(new CustomEvent<SettingChangedDetail>(SETTING_CHANGED_EVENT, { detail: { key } }));
}

export interface WorkDataDetail {
  key: string;
  value: unknown;
}

export function announceWorkData(key: string, value: unknown): void {
  dispatch(new CustomEvent<WorkDataDetail>(WORK_DATA_EVENT, { detail: { key, value } }));
}

/** Calls `listener` with each work-data key written from now on and the value written. */
export function onWorkData(listener: (key: string, value: unknown) => void): () => void {
  const handle = (event: Event): void => {
    const detail: unknown = (event as CustomEvent<unknown>).detail;
    if (typeof detail === "object" && detail !== null && "key" in detail && typeof detail.key === "string" && "value" in detail) {
      listener(detail.key, detail.value);
    }
  };
  window.addEventListener(WORK_DATA_EVENT, handle);
  return () => window.removeEventListener(WORK_DATA_EVENT, handle);
}

export function announceStoreLocked(): void {
  dispatch(new Event(STORE_LOCKED_EVENT));
}

export function raiseToast(detail: ToastDetail): void {
  dispatch(new CustomEvent<ToastDetail>(TOAST_EVENT, { detail }));
}

/** Calls `listener` with the key of every setting written from now on; answers the unsubscribe. */
export function onSettingChanged(listener: (key: string) => void): () => void {
  const handle = (event: Event): void => {
    const detail: unknown = (event as CustomEvent<unknown>).detail;
    if (typeof detail === "object" && detail !== null && "key" in detail && typeof detail.key === "string") {
      listener(detail.key);
    }
  };
  window.addEventListener(SETTING_CHANGED_EVENT, handle);
  return () => window.removeEventListener(SETTING_CHANGED_EVENT, handle);
}

/** Calls `listener` each time the store comes out locked; answers the unsubscribe. */
export function onStoreLocked(listener: () => void): () => void {
  const handle = (): void => listener();
  window.addEventListener(STORE_LOCKED_EVENT, handle);
  return () => window.removeEventListener(STORE_LOCKED_EVENT, handle);
}
