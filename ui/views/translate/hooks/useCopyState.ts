import { useCallback, useEffect, useRef, useState } from "react";
import { copyToClipboard } from "../../../platform/clipboard";

export type CopyState = "idle" | "copied" | "failed";

export const COPIED_MS = 1600;
export const COPY_FAILED_MS = 4000;

/** Copies a text and tells for a moment how it went; a new attempt starts the moment again. */
export function useCopyState(): [CopyState, (text: string) => void] {
  const [state, setState] = useState<CopyState>("idle");
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = useCallback((text: string) => {
    void copyToClipboard(text).then((copied) => {
      clearTimeout(timer.current);
      setState(copied ? "copied" : "failed");
      timer.current = setTimeout(() => setState("idle"), copied ? COPIED_MS : COPY_FAILED_MS);
    });
  }, []);
  return [state, copy];
}
