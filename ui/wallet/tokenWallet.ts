import { createContext } from "react";

/** A daily grant to celebrate; `seq` tells two equal grants apart. */
export interface TokenReward {
  amount: number;
  seq: number;
}

export interface TokenWallet {
  /** Tokens in the wallet as last known (whole number, at least 0). */
  balance: number;
  claimedToday: boolean;
  loading: boolean;
  offline: boolean;
  reward: TokenReward | null;
  claimDaily: () => void;
  spend: (tokens: number) => void;
  refresh: () => void;
  clearReward: () => void;
}

export const TokenWalletContext = createContext<TokenWallet | null>(null);
