import { useCallback, useEffect, useState } from "react";
import type { TokenReward } from "../../wallet/tokenWallet";
import { useTokens } from "../../wallet/useTokens";

/** How long the card stays after a reward. */
export const REWARD_CARD_LIFETIME_MS = 2600;

export interface RewardCardState {
  /** The reward on show, or null while hidden. */
  shown: TokenReward | null;
  dismiss: () => void;
}

/**
 * Takes each reward off the wallet as it comes and shows it for a while. Every reward is a new
 * object (its sequence number tells equal amounts apart), so each one restarts the timer.
 */
export function useRewardCard(): RewardCardState {
  const { reward, clearReward } = useTokens();
  const [shown, setShown] = useState<TokenReward | null>(null);

  useEffect(() => {
    if (reward === null) return;
    setShown({ amount: reward.amount, seq: reward.seq });
    clearReward();
  }, [reward, clearReward]);

  useEffect(() => {
    if (shown === null) return;
    const timer = setTimeout(() => setShown(null), REWARD_CARD_LIFETIME_MS);
    return () => clearTimeout(timer);
  }, [shown]);

  const dismiss = useCallback(() => setShown(null), []);
  return { shown, dismiss };
}
