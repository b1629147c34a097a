import { useCallback, useEffect, useRef, useState } from "react";

/**
 * A value that shows for `ms` after it is set and then goes back to null: a view's passing
 * message, or a "Copied" mark. Setting it again replaces it and restarts the time.
 */
export function useTimedValue<T>(ms: number): readonly [value: T | null, show: (value: T) => void] {
  const [value, setValue] = useState<T | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const show = useCallback(
    (next: T) => {
      if (timer.current !== null) clearTimeout(timer.current);
      setValue(() => next);
      timer.current = setTimeout(() => {
        timer.current = null;
        setValue(null);
      }, ms);
    },
    [ms],
  );
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );
  return [value, show];
}
