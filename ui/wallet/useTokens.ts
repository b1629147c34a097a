import { useContext } from "react";
import type { TokenWallet } from "./tokenWallet";
import { TokenWalletContext } from "./tokenWallet";

export function useTokens(): TokenWallet {
  const wallet = useContext(TokenWalletContext);
  if (wallet === null) throw new Error("useTokens must be used within a TokenProvider");
  return wallet;
}
