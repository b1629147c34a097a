// A token wallet for view tests: a fixed balance, and every spend recorded.

import type { TokenWallet } from "../wallet/tokenWallet";

export function walletStandIn(spent: number[] = []): TokenWallet {
  const nothing = () => undefined;
  return {
    balance: 5000,
    claimedToday: true,
    loading: false,
    offline: false,
    reward: null,
    claimDaily: nothing,
    spend: (tokens: number) => void spent.push(tokens),
    refresh: nothing,
    clearReward: nothing,
  };
}
