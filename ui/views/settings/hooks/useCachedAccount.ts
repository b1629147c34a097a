import { useCallback, useEffect, useState } from "react";
import type { AccountRecord } from "../../../cloud/account";
import { getCachedUser } from "../../../cloud/account";
import { useSettingsEvent } from "../../../shell/useSettingsEvent";

/** The signed-in account as cached, re-read at mount and on every setting change. */
export function useCachedAccount(): AccountRecord | null {
  const [user, setUser] = useState<AccountRecord | null>(null);
  const read = useCallback(() => {
    void getCachedUser().then(setUser);
  }, []);
  useEffect(read, [read]);
  useSettingsEvent(read);
  return user;
}
