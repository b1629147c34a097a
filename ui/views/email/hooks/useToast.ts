import { useCallback, useEffect, useRef, useState } from "react";

/** How long the view's toast stays; a new one replaces it at once. */
export const EMAIL_TOAST_MS = 3600;

export interface ViewToast {
  id: number;
  text: string;
}

/** The view's one toast line. */
export function useToast(): [ViewToast | null, (text: string) => void] {
  const [toast, setToast] = useState<ViewToast | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const next = useRef(1);
  useEffect(() => () => clearTimeout(timer.current), []);
  const show = useCallback((text: string) => {
    clearTimeout(timer.current);
    setToast({ id: next.current++, text });
    timer.current = setTimeout(() => setToast(null), EMAIL_TOAST_MS);
  }, []);
  return [toast, show];
}
