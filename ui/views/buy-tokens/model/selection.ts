// What the order summary shows for the chosen pack or plan.

import type { BuyText } from "../hooks/useBuyText";
import type { Plan, TokenPack } from "./catalog";
import { groupDots } from "./pricing";

export type Selection = { kind: "pack"; pack: TokenPack } | { kind: "plan"; plan: Plan } | null;

export interface OrderLine {
  packText: string;
  tokensText: string;
  base: number;
}

export function planName(plan: Plan, t: BuyText): string {
  return t(`buytoken.sub.${plan.id}.nm`);
}

export function orderLine(selection: Selection, t: BuyText): OrderLine | null {
  if (selection === null) return null;
  if (selection.kind === "pack") {
    const amount = groupDots(selection.pack.tokens);
    return { packText: `${amount} ${t("buytoken.tokens")}`, tokensText: `+${amount} ${t("buytoken.tokens")}`, base: selection.pack.price };
  }
  const { plan } = selection;
  return {
    packText: `${planName(plan, t)} ${t("buytoken.subMonthly")}`,
    tokensText: `+${groupDots(plan.tokensPerMonth)} ${t("buytoken.tokensPerMo")}`,
    base: plan.price,
  };
}
