import type { ReactNode } from "react";
import { useEffect, useMemo, useState } from "react";
import type { IndexPort } from "../../search/indexPort";
import { workerPort } from "../../search/indexPort";
import { useSetting } from "../../data/useSetting";
import { useModules } from "../useModules";
import { kindsOfAppsOff } from "./appKinds";
import type { SearchContextValue } from "./searchContext";
import { LockDataDialog } from "./LockDataDialog";
import { SearchContext } from "./searchContext";
import { SearchPalette } from "./SearchPalette";
import type { IndexState } from "./searchService";
import { SearchService } from "./searchService";

/** The index is filled a moment after the window is up, so the first frame waits on none of it. */
const START_DELAY_MS = 1200;

interface SearchProviderProps {
  children: ReactNode;
  /** The line to the index; a worker unless a test gives another. */
  makePort?: () => IndexPort;
  startDelayMs?: number;
}

/** Owns the index and the palette; Ctrl+K opens it over any view. */
export function SearchProvider({ children, makePort = workerPort, startDelayMs = START_DELAY_MS }: SearchProviderProps) {
  const { views } = useModules();
  const sources = useMemo(() => views.flatMap((view) => view.search ?? []), [views]);
  // Read here, where it is always up to date, rather than by the palette as it opens.
  const [enabledApps] = useSetting<unknown>("apps.enabled", null);
  const hiddenKinds = useMemo(() => kindsOfAppsOff(views, enabledApps), [views, enabledApps]);
  const [service, setService] = useState<SearchService | null>(null);
  const [open, setOpen] = useState(false);
  const [locking, setLocking] = useState(false);

  useEffect(() => {
    const next = new SearchService(makePort(), sources);
    setService(next);
    const timer = setTimeout(() => next.start(), startDelayMs);
    return () => {
      clearTimeout(timer);
      next.stop();
    };
  }, [makePort, sources, startDelayMs]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey || event.key.toLowerCase() !== "k") return;
      // A dialog that only its own buttons close must be answered first: a view left from the
      // palette would take it along, the recovery code shown only once among them.
      if (document.querySelector("[data-answer-required]") !== null) return;
      event.preventDefault();
      setOpen(true);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  useEffect(() => {
    // Opened before the delay ran out: the index starts now.
    if (open) service?.start();
  }, [open, service]);

  const [state, setState] = useState<IndexState>("idle");
  useEffect(() => {
    if (service === null) return;
    setState(service.indexState);
    return service.onState(setState);
  }, [service]);

  const value = useMemo<SearchContextValue>(() => ({ open: () => setOpen(true), state }), [state]);
  return (
    <SearchContext value={value}>
      {children}
      {open && service !== null && (
        <SearchPalette service={service} indexState={state} sources={sources} hiddenKinds={hiddenKinds} onClose={() => setOpen(false)} onLockData={() => setLocking(true)} />
      )}
      {locking && <LockDataDialog onClose={() => setLocking(false)} />}
    </SearchContext>
  );
}
