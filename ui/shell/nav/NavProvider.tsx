import type { ReactNode } from "react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { getSetting, setSetting } from "../../data/settings";
import type { ViewId } from "../viewRegistry";
import { useModules } from "../useModules";
import type { NavContextValue, NavRequest, NavTarget } from "./navContext";
import { NavContext } from "./navContext";

interface NavProviderProps {
  initial: ViewId;
  children: ReactNode;
}

/**
 * Holds the active view. The view remembered from the last run replaces `initial` once it has been
 * read, unless the user navigated in the meantime or it names no view.
 */
export function NavProvider({ initial, children }: NavProviderProps) {
  const [active, setActive] = useState<ViewId>(initial);
  const [target, setTarget] = useState<NavTarget | null>(null);
  const requests = useRef(0);
  const navigated = useRef(false);
  const { views } = useModules();
  const known = useRef(views);
  known.current = views;

  useEffect(() => {
    let current = true;
    void getSetting<unknown>("ui.activeModule", initial).then((stored) => {
      if (current && !navigated.current && known.current.some((view) => view.id === stored)) setActive(stored as ViewId);
    });
    return () => {
      current = false;
    };
  }, [initial]);

  const navigate = useCallback((id: ViewId, request?: NavRequest) => {
    navigated.current = true;
    setActive(id);
    // A plain switch drops a request its view never took up, so it cannot fire on a later visit.
    setTarget(request === undefined ? null : { ...request, view: id, seq: ++requests.current });
    setSetting("ui.activeModule", id).catch(() => undefined);
  }, []);

  const takeTarget = useCallback((seq: number) => {
    setTarget((current) => (current !== null && current.seq === seq ? null : current));
  }, []);

  const value = useMemo<NavContextValue>(
    () => ({ active, navigate, target, takeTarget }),
    [active, navigate, target, takeTarget],
  );
  return <NavContext value={value}>{children}</NavContext>;
}
