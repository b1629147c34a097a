// Whether every change has reached the disk. A writer whose save failed reports it here with the
// host's reason and the way to try again; the save is retried with growing pauses until it
// succeeds, and the status bar and the close button read the state from here.

export const SAVE_STATUS_EVENT = "korvane:save-status";

/** Pauses before the 1st, 2nd, … retry; the last one repeats. */
export const SAVE_RETRY_DELAYS_MS: readonly number[] = [1_000, 2_000, 4_000, 8_000, 16_000, 30_000];

export type SaveSource = "encrypted" | "plain";

interface Failure {
  reason: string;
  retry: () => Promise<void>;
  attempts: number;
  timer: ReturnType<typeof setTimeout> | null;
}

const failures = new Map<SaveSource, Failure>();

function announce(): void {
  try {
    window.dispatchEvent(new Event(SAVE_STATUS_EVENT));
  } catch {
    // A listener's trouble is not the writer's.
  }
}

function scheduleRetry(source: SaveSource, failure: Failure): void {
  if (failure.timer !== null) return;
  const delay = SAVE_RETRY_DELAYS_MS[Math.min(failure.attempts, SAVE_RETRY_DELAYS_MS.length - 1)];
  failure.timer = setTimeout(() => {
    failure.timer = null;
    if (failures.get(source) !== failure) return;
    failure.attempts += 1;
    // The retry reports its own outcome through saveFailed or saveSucceeded.
    failure.retry().catch(() => undefined);
  }, delay);
}

/**
 * A save of `source` failed with `reason`; `retry` writes everything still unsaved again. The
 * retry is scheduled after a pause that grows with each failure in a row.
 */
export function saveFailed(source: SaveSource, reason: string, retry: () => Promise<void>): void {
  const known = failures.get(source);
  if (known !== undefined) {
    known.reason = reason;
    known.retry = retry;
    scheduleRetry(source, known);
    announce();
    return;
  }
  const failure: Failure = { reason, retry, attempts: 0, timer: null };
  failures.set(source, failure);
  scheduleRetry(source, failure);
  announce();
}

/** Every change of `source` so far is on disk. */
export function saveSucceeded(source: SaveSource): void {
  const failure = failures.get(source);
  if (failure === undefined) return;
  if (failure.timer !== null) clearTimeout(failure.timer);
  failures.delete(source);
  announce();
}

/** The host's reason for the first save still failing, or null when everything is saved. */
export function unsavedReason(): string | null {
  for (const failure of failures.values()) return failure.reason;
  return null;
}

/** Calls `listener` whenever saves start or stop failing; answers the unsubscribe. */
export function onSaveStatus(listener: () => void): () => void {
  window.addEventListener(SAVE_STATUS_EVENT, listener);
  return () => window.removeEventListener(SAVE_STATUS_EVENT, listener);
}

/** Resolves once nothing is left unsaved (at once when nothing is). */
export function whenSaved(): Promise<void> {
  if (failures.size === 0) return Promise.resolve();
  return new Promise((resolve) => {
    const stop = onSaveStatus(() => {
      if (failures.size > 0) return;
      stop();
      resolve();
    });
  });
}

/** Test seam: forgets every failure and its timer. */
export function resetSaveStatusForTests(): void {
  for (const failure of failures.values()) if (failure.timer !== null) clearTimeout(failure.timer);
  failures.clear();
}
