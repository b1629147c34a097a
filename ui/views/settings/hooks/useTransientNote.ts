import { useCallback, useEffect, useRef, useState } from "react";

export interface Note {
  text: string;
  error: boolean;
}

/**
 * One status line. `show` replaces it; with `hideAfterMs` a note disappears after that long
 * (a newer note restarts the clock).
 */
export function useTransientNote(hideAfterMs?: number): [Note | null, (text: string, error?: boolean) => void, () => void] {
  const [note, setNote] = useState<Note | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const clear = useCallback(() => {
    clearTimeout(timer.current);
    setNote(null);
  }, []);
  const show = useCallback(
    (text: string, error = false) => {
      clearTimeout(timer.current);
      setNote({ text, error });
      if (hideAfterMs !== undefined) timer.current = setTimeout(() => setNote(null), hideAfterMs);
    },
    [hideAfterMs],
  );
  useEffect(() => () => clearTimeout(timer.current), []);
  return [note, show, clear];
}
