// The live copy of the wallet: read from the service, lowered after AI calls, topped up by the
// daily grant, retried while offline, and watched for a low balance.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { getAuthToken, TOKEN_SETTING } from "../cloud/authToken";
import { onBalance, requestSignIn } from "../cloud/cloudEvents";
import { claimDailyGrant, readBalance } from "../cloud/tokensApi";
import { onSettingChanged } from "../data/events";
import { notify } from "../shell/notify";
import { autoDailyEnabled } from "./autoDaily";
import { balanceAfterClaim } from "./claimArithmetic";
import { LOW_BALANCE_SETTING, lowBalanceLine, lowBalanceText } from "./lowBalance";
import type { TokenReward, TokenWallet } from "./tokenWallet";
import { TokenWalletContext } from "./tokenWallet";

/** A burst of spends ends in one balance read this long after the last. */
export const SPEND_REFRESH_DELAY_MS = 1_500;
export const OFFLINE_RETRY_DELAY_MS = 2_500;
export const MAX_OFFLINE_RETRIES = 6;

export function TokenProvider({ children }: { children: ReactNode }) {
  const [balance, setBalanceState] = useState(0);
  const [claimedToday, setClaimedTodayState] = useState(false);
  const [loading, setLoading] = useState(true);
  const [offline, setOffline] = useState(false);
  // Counts failures, so that every failure (not only the first) schedules a retry.
  const [failures, setFailures] = useState(0);
  const [reward, setReward] = useState<TokenReward | null>(null);
  // Counts changes of the low-balance line in Settings, so the balance is held against the new line.
  const [lineChanges, setLineChanges] = useState(0);

  const balanceRef = useRef(0);
  const claimedRef = useRef(false);
  const rewardSeq = useRef(0);
  const spendTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const retriesLeft = useRef(MAX_OFFLINE_RETRIES);
  const autoClaimDone = useRef(false);
  const refreshGeneration = useRef(0);
  const lowWarningArmed = useRef(true);
  // Whether the last balance read found an account; a signed-out wallet has no balance to warn about.
  const signedIn = useRef(false);
  const settledReads = useRef(0);

  const setBalance = useCallback((next: number | ((previous: number) => number)) => {
    const value = typeof next === "function" ? next(balanceRef.current) : next;
    balanceRef.current = value;
    setBalanceState(value);
  }, []);
  const setClaimedToday = useCallback((claimed: boolean) => {
    claimedRef.current = claimed;
    setClaimedTodayState(claimed);
  }, []);
  const fail = useCallback(() => {
    setOffline(true);
    setFailures((count) => count + 1);
  }, []);

  const refresh = useCallback(async (): Promise<void> => {
    const mine = ++refreshGeneration.current;
    setLoading(true);
    try {
      const read = await readBalance();
      // An answer overtaken by a newer read (a sign-out, another account) is stale.
      if (mine !== refreshGeneration.current) return;
      if (read.kind === "signed-out") {
        // Only the start's first read invites a signed-out user to sign in (through the automatic
        // claim); one after a sign-out must not bring the sign-in dialog straight back.
        if (settledReads.current > 0) autoClaimDone.current = true;
        signedIn.current = false;
        setBalance(0);
        setClaimedToday(false);
        setOffline(false);
      } else if (read.kind === "ok") {
        signedIn.current = true;
        setBalance(read.balance);
        setClaimedToday(!read.canClaimDaily);
        setOffline(false);
      } else {
        fail();
      }
      settledReads.current += 1;
    } catch {
      if (mine === refreshGeneration.current) fail();
    } finally {
      if (mine === refreshGeneration.current) setLoading(false);
    }
  }, [fail, setBalance, setClaimedToday]);

  const claimDaily = useCallback(async (): Promise<void> => {
    if (claimedRef.current) return;
    // Without a sign-in there is nothing to load: the sign-in dialog opens instead.
    const token = await getAuthToken();
    if (token === null) {
      requestSignIn();
      return;
    }
    setLoading(true);
    try {
      const claim = await claimDailyGrant(token);
      if (claim.kind === "already-claimed") {
        setClaimedToday(true);
        setOffline(false);
      } else if (claim.kind === "ok") {
        const { balance: next, celebrate } = balanceAfterClaim(balanceRef.current, claim);
        setBalance(next);
        setClaimedToday(true);
        setOffline(false);
        if (celebrate > 0) {
          rewardSeq.current += 1;
          setReward({ amount: celebrate, seq: rewardSeq.current });
        }
      } else {
        fail();
      }
    } catch {
      fail();
    } finally {
      setLoading(false);
    }
  }, [fail, setBalance, setClaimedToday]);

  const spend = useCallback(
    (tokens: number) => {
      if (typeof tokens !== "number" || !Number.isFinite(tokens) || tokens <= 0) return;
      setBalance((previous) => Math.max(0, previous - Math.round(tokens)));
      clearTimeout(spendTimer.current);
      spendTimer.current = setTimeout(() => void refresh(), SPEND_REFRESH_DELAY_MS);
    },
    [refresh, setBalance],
  );

  const clearReward = useCallback(() => setReward(null), []);

  // The first read, and a new one on every sign-in or sign-out.
  useEffect(() => {
    void refresh();
    return onSettingChanged((key) => {
      if (key === TOKEN_SETTING) void refresh();
      if (key === LOW_BALANCE_SETTING) setLineChanges((count) => count + 1);
    });
  }, [refresh]);

  useEffect(
    () =>
      onBalance((value) => {
        setBalance(value);
        setOffline(false);
      }),
    [setBalance],
  );

  useEffect(() => () => clearTimeout(spendTimer.current), []);

  useEffect(() => {
    if (!offline || retriesLeft.current <= 0) return;
    const timer = setTimeout(() => {
      retriesLeft.current -= 1;
      void refresh();
    }, OFFLINE_RETRY_DELAY_MS);
    return () => clearTimeout(timer);
  }, [offline, failures, refresh]);

  // Once per run: claim today's grant as soon as the first read has settled.
  useEffect(() => {
    if (loading || offline || claimedToday || autoClaimDone.current) return;
    autoClaimDone.current = true;
    void autoDailyEnabled().then((enabled) => {
      if (enabled) void claimDaily();
    });
  }, [loading, offline, claimedToday, claimDaily]);

  useEffect(() => {
    if (loading || offline || !signedIn.current) return;
    void lowBalanceLine().then((line) => {
      if (balance > line) {
        lowWarningArmed.current = true;
      } else if (lowWarningArmed.current) {
        lowWarningArmed.current = false;
        void notify("lowToken", "Low token balance", lowBalanceText(balance));
      }
    });
  }, [balance, loading, offline, lineChanges]);

  const wallet = useMemo<TokenWallet>(
    () => ({
      balance,
      claimedToday,
      loading,
      offline,
      reward,
      claimDaily: () => void claimDaily(),
      spend,
      refresh: () => void refresh(),
      clearReward,
    }),
    [balance, claimedToday, loading, offline, reward, claimDaily, spend, refresh, clearReward],
  );

  return <TokenWalletContext value={wallet}>{children}</TokenWalletContext>;
}
