import { useCallback, useEffect, useRef, useState } from "react";
import { isStoreLocked } from "../../data/encryptedState";
import { getSetting, setSetting } from "../../data/settings";
import { START_TOUR_EVENT } from "./tourSteps";

/** On a first start the tour opens this long after the shell mounts. */
export const FIRST_RUN_DELAY_MS = 700;
export const TOUR_SEEN_SETTING = "tour.seen";

export interface TourState {
  open: boolean;
  /**
   * The tour is open, or this start has not yet decided whether it opens by itself. Other dialogs
   * wait while it is busy, so that only one dims the window.
   */
  busy: boolean;
  /** The current step, counted from 0. */
  step: number;
  next: () => void;
  back: () => void;
  finish: () => void;
}

/**
 * Open state and step of a tour of `stepCount` steps: opened once on a first start (never on a
 * locked one), again from step 1 on every start-tour event; finishing it remembers that it was seen.
 */
export function useTour(stepCount: number): TourState {
  const [open, setOpen] = useState(false);
  const [step, setStep] = useState(0);
  // Whether this start has settled if the tour opens by itself: at once when it was seen before,
  // otherwise when it opens 700 ms after the mount.
  const [decided, setDecided] = useState(false);
  // Once the user has started the tour, the first-start opening must not open or rewind it again.
  const started = useRef(false);

  const start = useCallback(() => {
    started.current = true;
    setStep(0);
    setOpen(true);
  }, []);

  useEffect(() => {
    let cancelled = false;
    // A locked store cannot say whether the tour was seen; its user is no newcomer, so a locked
    // start never opens it by itself.
    const seen = Promise.all([isStoreLocked(), getSetting<unknown>(TOUR_SEEN_SETTING, false)]).then(
      ([locked, value]) => locked || value === true,
    );
    void seen.then((wasSeen) => {
      if (!cancelled && wasSeen) setDecided(true);
    });
    const timer = setTimeout(() => {
      void seen.then((wasSeen) => {
        if (cancelled) return;
        if (!wasSeen && !started.current) start();
        setDecided(true);
      });
    }, FIRST_RUN_DELAY_MS);
    return () => {
      cancelled = true;
      clearTimeout(timer);
    };
  }, [start]);

  useEffect(() => {
    window.addEventListener(START_TOUR_EVENT, start);
    return () => window.removeEventListener(START_TOUR_EVENT, start);
  }, [start]);

  const finish = useCallback(() => {
    setOpen(false);
    void setSetting(TOUR_SEEN_SETTING, true);
  }, []);
  const next = useCallback(() => {
    if (step >= stepCount - 1) finish();
    else setStep(step + 1);
  }, [finish, step, stepCount]);
  const back = useCallback(() => setStep(Math.max(0, step - 1)), [step]);

  return { open, busy: open || !decided, step, next, back, finish };
}
