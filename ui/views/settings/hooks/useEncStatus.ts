import { useCallback, useEffect, useRef, useState } from "react";
import { encryptedState } from "../../../data/encryptedState";

/** What the Settings view shows of encryption. */
export type EncState = "off" | "on" | "locked";

/**
 * Encryption as the data layer uses it in this run, null until known: locked whenever the data
 * layer cannot read the encrypted map (no key, another key, a key that is not key text, a damaged
 * file), so the row always offers the recovery code then. `reread` asks again (after the data
 * layer's state was reset). The third value is the host's sentence about an unfinished encrypted
 * file it set aside at start, if any.
 */
export function useEncryptionState(): [EncState | null, () => Promise<void>, string | null] {
  const [state, setState] = useState<EncState | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const generation = useRef(0);
  const reread = useCallback(async () => {
    const mine = ++generation.current;
    const current = await encryptedState();
    const next: EncState = current.locked ? "locked" : current.active ? "on" : "off";
    if (mine === generation.current) {
      setState(next);
      setNotice(current.notice ?? null);
    }
  }, []);
  useEffect(() => {
    void reread();
    return () => {
      generation.current++;
    };
  }, [reread]);
  return [state, reread, notice];
}
