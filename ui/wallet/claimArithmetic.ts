// What a successful daily claim does to the balance, and how much of it to celebrate.

export interface ClaimAnswer {
  granted: number;
  walletBalance?: number;
  balance?: number;
}

export function balanceAfterClaim(previous: number, answer: ClaimAnswer): { balance: number; celebrate: number } {
  const balance = answer.walletBalance ?? answer.balance ?? previous + answer.granted;
  const celebrate = answer.granted > 0 ? answer.granted : Math.max(0, balance - previous);
  return { balance, celebrate };
}
