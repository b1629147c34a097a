import { useCallback, useEffect, useRef } from "react";
import { raiseToast } from "../../../data/events";

/** How long the CRM's own toast stays. */
export const CRM_TOAST_MS = 3200;

/**
 * The CRM's own toast: one at a time (a new one takes the shown one's place and its time starts
 * anew), gone after 3.2 s or when the view goes.
 */
export function useCrmToast(): (title: string) => void {
  const viewOpen = useRef<AbortController | null>(null);
  useEffect(() => {
    const open = new AbortController();
    viewOpen.current = open;
    return () => open.abort();
  }, []);
  return useCallback((title: string) => raiseToast({ title, lifetimeMs: CRM_TOAST_MS, slot: "crm", until: viewOpen.current?.signal }), []);
}
