import { useCallback, useEffect, useRef, useState } from "react";

export const FLASH_MS = 4000;

export interface Flash {
  message: string | null;
  /** Shows `message` for four seconds; a new message restarts the time. */
  show(message: string): void;
}

/** The short result line both tabs share (an export saved, cancelled or failed). */
export function useFlash(): Flash {
  const [message, setMessage] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const show = useCallback((next: string) => {
    clearTimeout(timer.current);
    setMessage(next);
    timer.current = setTimeout(() => setMessage(null), FLASH_MS);
  }, []);
  return { message, show };
}
