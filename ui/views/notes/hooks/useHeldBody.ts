import { useCallback, useEffect, useLayoutEffect, useRef } from "react";
import { holdsBackWrites } from "../../../data/pendingWrites";

/**
 * A body shorter than this is handed over at every key, as the title is: its row moves to the top
 * and its word count and the store follow at once. Only a longer one waits for a pause.
 */
export const HELD_BODY_MIN_CHARS = 20_000;
/** A pause in typing this long hands a long body over to the note (its row, word count and the store). */
export const BODY_PAUSE_MS = 250;
/** Typing on without such a pause still hands it over this often. */
export const BODY_LONGEST_HOLD_MS = 1000;

export interface HeldBody {
  /** Given to the text area: where the text is read from. */
  ref(element: HTMLTextAreaElement | null): void;
  /** The text changed: it is handed over after the next pause. */
  changed(): void;
  /** Hands over a change still held, now (the text area lost the focus). */
  flush(): void;
}

/**
 * The text of a note body between keys. A key in a short body is handed to `commit` at once. In a
 * long body a key changes only the text area; the text is read and handed over once typing
 * pauses, so a key in a 100 KB note does not also cost a render of the view, a new note in the
 * list and a write of the list. Nothing is lost meanwhile: leaving the field or the note, closing
 * the window and the host ending the run all hand it over at once.
 */
export function useHeldBody(commit: (body: string) => void): HeldBody {
  const field = useRef<HTMLTextAreaElement | null>(null);
  const commitLatest = useRef(commit);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  /** When the oldest change still held was made; null when nothing is held. */
  const heldSince = useRef<number | null>(null);
  useEffect(() => {
    commitLatest.current = commit;
  });

  const flush = useCallback(() => {
    clearTimeout(timer.current);
    timer.current = undefined;
    if (heldSince.current === null) return;
    heldSince.current = null;
    if (field.current !== null) commitLatest.current(field.current.value);
  }, []);

  const changed = useCallback(() => {
    const now = performance.now();
    heldSince.current ??= now;
    if (field.current !== null && field.current.textLength < HELD_BODY_MIN_CHARS) {
      flush();
      return;
    }
    clearTimeout(timer.current);
    timer.current = setTimeout(flush, Math.max(0, Math.min(BODY_PAUSE_MS, heldSince.current + BODY_LONGEST_HOLD_MS - now)));
  }, [flush]);

  // The element is kept when React lets go of it, so that the unmount below can still read it.
  const ref = useCallback((element: HTMLTextAreaElement | null) => {
    if (element !== null) field.current = element;
  }, []);

  useEffect(() => holdsBackWrites(flush), [flush]);
  // Another note selected, or the view left.
  useLayoutEffect(() => flush, [flush]);
  return { ref, changed, flush };
}
