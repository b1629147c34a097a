import { useEffect, useState } from "react";
import type { LoggedRequest } from "../../../cloud/requestLog";
import { REQUEST_LOG_EVENT, loadRequestLog } from "../../../cloud/requestLog";

/** The AI request log, read again whenever a request is added or the log is cleared. */
export function useRequestLog(): { log: readonly LoggedRequest[]; loaded: boolean } {
  const [state, setState] = useState<{ log: readonly LoggedRequest[]; loaded: boolean }>({ log: [], loaded: false });
  useEffect(() => {
    let live = true;
    let reading = 0;
    const read = () => {
      const ticket = ++reading;
      void loadRequestLog().then((log) => {
        if (live && ticket === reading) setState({ log, loaded: true });
      });
    };
    read();
    window.addEventListener(REQUEST_LOG_EVENT, read);
    return () => {
      live = false;
      window.removeEventListener(REQUEST_LOG_EVENT, read);
    };
  }, []);
  return state;
}
