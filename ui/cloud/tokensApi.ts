// The wallet's service calls. Each answers an outcome; network trouble fails as the fetch fails.

import { getAuthToken } from "./authToken";
import { apiUrl } from "./config";
import { serviceFetch } from "./serviceFetch";

export type BalanceRead =
  | { kind: "signed-out" }
  | { kind: "ok"; balance: number; canClaimDaily: boolean }
  | { kind: "failed" };

export type DailyClaim =
  | { kind: "already-claimed" }
  | { kind: "ok"; granted: number; walletBalance?: number; balance?: number }
  | { kind: "failed" };

function numberField(source: unknown, name: string): number | undefined {
  if (typeof source !== "object" || source === null || !(name in source)) return undefined;
  const value: unknown = (source as Record<string, unknown>)[name];
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

export async function readBalance(): Promise<BalanceRead> {
  const token = await getAuthToken();
  if (token === null) return { kind: "signed-out" };
  const response = await serviceFetch(apiUrl("/tokens/balance"), {
    method: "GET",
    headers: { authorization: `Bearer ${token}` },
  });
  if (response.status === 401) return { kind: "signed-out" };
  if (!response.ok) return { kind: "failed" };
  const body = await response.json();
  const canClaim = typeof body === "object" && body !== null && "canClaimDaily" in body ? body.canClaimDaily : undefined;
  return { kind: "ok", balance: numberField(body, "balance") ?? 0, canClaimDaily: canClaim !== false };
}

/** Claims today's grant with the sign-in token the caller read (it opens the sign-in dialog without one). */
export async function claimDailyGrant(token: string): Promise<DailyClaim> {
  const response = await serviceFetch(apiUrl("/tokens/claim-daily"), {
    method: "POST",
    headers: { authorization: `Bearer ${token}` },
  });
  if (response.status === 409) return { kind: "already-claimed" };
  if (!response.ok) return { kind: "failed" };
  const body = await response.json();
  const wallet = typeof body === "object" && body !== null && "wallet" in body ? body.wallet : undefined;
  return {
    kind: "ok",
    granted: numberField(body, "granted") ?? 0,
    walletBalance: numberField(wallet, "balance"),
    balance: numberField(body, "balance"),
  };
}
