import type { ReactNode } from "react";
import { useCallback, useEffect, useRef, useState } from "react";
import { Button } from "./Button";
import { ConfirmContext } from "./confirmContext";
import type { Confirm, ConfirmRequest } from "./confirmContext";
import { Dialog } from "./Dialog";

interface Pending {
  id: number;
  request: ConfirmRequest;
  resolve(answer: boolean): void;
}

/**
 * Shows the questions of `useConfirm`, one at a time: a question asked while another is open
 * waits for it. A question still open when the provider goes away is answered "no".
 */
export function ConfirmProvider({ children }: { children: ReactNode }) {
  const [queue, setQueue] = useState<Pending[]>([]);
  const pending = useRef<Pending[]>([]);
  const asked = useRef(0);

  const confirm = useCallback<Confirm>(
    (request) =>
      new Promise<boolean>((resolve) => {
        asked.current += 1;
        const entry = { id: asked.current, request, resolve };
        pending.current = [...pending.current, entry];
        setQueue(pending.current);
      }),
    [],
  );

  useEffect(
    () => () => {
      for (const entry of pending.current) entry.resolve(false);
      pending.current = [];
    },
    [],
  );

  const current = queue[0];
  const answer = (value: boolean) => {
    if (current === undefined) return;
    pending.current = pending.current.filter((entry) => entry !== current);
    setQueue(pending.current);
    current.resolve(value);
  };

  return (
    <ConfirmContext.Provider value={confirm}>
      {children}
      {current !== undefined && (
        <Dialog
          key={current.id}
          title={current.request.title}
          description={current.request.message}
          onDismiss={() => answer(false)}
          actions={
            <>
              <Button onClick={() => answer(false)}>{current.request.cancelLabel}</Button>
              <Button variant={current.request.danger === true ? "danger" : "accent"} onClick={() => answer(true)}>
                {current.request.confirmLabel}
              </Button>
            </>
          }
        />
      )}
    </ConfirmContext.Provider>
  );
}
