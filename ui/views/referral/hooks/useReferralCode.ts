import { useEffect, useState } from "react";
import { isStoreLocked } from "../../../data/encryptedState";
import { getSetting, setSetting } from "../../../data/settings";
import { keptCode, makeReferralCode, REFERRAL_CODE_SETTING } from "../model/code";

/**
 * The referral code: the stored one, or on the first visit a new one, shown and stored at once.
 * While the data is locked no code is made, since it could not be kept; null until known.
 */
export function useReferralCode(): string | null {
  const [code, setCode] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void (async () => {
      const stored = keptCode(await getSetting<unknown>(REFERRAL_CODE_SETTING, null));
      if (!live) return;
      if (stored !== null) {
        setCode(stored);
        return;
      }
      if ((await isStoreLocked()) || !live) return;
      const made = makeReferralCode();
      setCode(made);
      await setSetting(REFERRAL_CODE_SETTING, made);
    })();
    return () => {
      live = false;
    };
  }, []);
  return code;
}
