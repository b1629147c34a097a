import { useCallback, useEffect, useRef, useState } from "react";

export interface LineMessage {
  text: string;
  error: boolean;
}

/** How long a message stays after it is shown. */
export const MESSAGE_LIFETIME_MS = 2600;

/** The view's one message line: a new message replaces the shown one at once. */
export function useMessageLine(): [LineMessage | null, (text: string, error?: boolean) => void] {
  const [message, setMessage] = useState<LineMessage | null>(null);
  const timer = useRef<number | undefined>(undefined);

  useEffect(() => () => window.clearTimeout(timer.current), []);

  const show = useCallback((text: string, error = false) => {
    window.clearTimeout(timer.current);
    setMessage({ text, error });
    timer.current = window.setTimeout(() => setMessage(null), MESSAGE_LIFETIME_MS);
  }, []);
  return [message, show];
}
