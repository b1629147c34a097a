import { useCallback, useEffect, useState } from "react";
import { onActivityLogChanged, readActivityLog } from "../model/activityLog";

export interface ActivityLogStats {
  count: number;
  /** Length of the log's JSON text in characters. */
  chars: number;
}

/** Entry count and size of the activity log, counted at mount and after every change. */
export function useActivityLogStats(): ActivityLogStats {
  const [stats, setStats] = useState<ActivityLogStats>({ count: 0, chars: 0 });
  const count = useCallback(async () => {
    const log = await readActivityLog();
    setStats({ count: log.length, chars: log.length === 0 ? 0 : JSON.stringify(log).length });
  }, []);
  useEffect(() => {
    void count();
    return onActivityLogChanged(() => void count());
  }, [count]);
  return stats;
}
