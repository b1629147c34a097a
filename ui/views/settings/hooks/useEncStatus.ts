import { useCallback, useEffect, useRef, useState } from "react";
import type { EncStatus } from "../../../platform/enc";
import { encStatus } from "../../../platform/enc";
import { isDesktop } from "../../../platform/host";

const PLAIN: EncStatus = { encrypted: false, unlocked: false };

/**
 * The encryption status, null until the first answer. Outside the desktop host, or when the host
 * cannot say, it reads as plain. `reread` asks again.
 */
export function useEncStatus(): [EncStatus | null, () => Promise<void>] {
  const [status, setStatus] = useState<EncStatus | null>(null);
  const generation = useRef(0);
  const reread = useCallback(async () => {
    const mine = ++generation.current;
    let answer = PLAIN;
    if (isDesktop) {
      try {
        answer = await encStatus();
      } catch {
        answer = PLAIN;
      }
    }
    if (mine === generation.current) setStatus(answer);
  }, []);
  useEffect(() => {
    void reread();
    return () => {
      generation.current++;
    };
  }, [reread]);
  return [status, reread];
}
