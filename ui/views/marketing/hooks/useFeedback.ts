import { useCallback, useEffect, useRef, useState } from "react";

/**
 * Short confirmations ("Copied", "Draft saved") by name: `show(name, value, ms)` shows a value for
 * a while, a second show of the same name restarts its time, and leaving the view clears them all.
 */
export function useFeedback<Name extends string, Value>(): [Partial<Record<Name, Value>>, (name: Name, value: Value, ms: number) => void] {
  const [shown, setShown] = useState<Partial<Record<Name, Value>>>({});
  const timers = useRef(new Map<Name, ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending.values()) clearTimeout(timer);
      pending.clear();
    };
  }, []);
  const show = useCallback((name: Name, value: Value, ms: number) => {
    clearTimeout(timers.current.get(name));
    setShown((current) => ({ ...current, [name]: value }));
    timers.current.set(
      name,
      setTimeout(() => {
        timers.current.delete(name);
        setShown((current) => {
          const next = { ...current };
          delete next[name];
          return next;
        });
      }, ms),
    );
  }, []);
  return [shown, show];
}
