// Token estimates and labels shared by the AI views.

export interface TokenEstimateInput {
  historyChars?: number;
  inputChars?: number;
  contextChars?: number;
  noSystem?: boolean;
  noOutput?: boolean;
}

/** The system prompt's share of a request. */
const SYSTEM_TOKENS = 90;
/** Nothing is reserved for the answer. */
const OUTPUT_TOKENS = 0;

function tokensOf(chars: number | undefined): number {
  return Math.ceil(Math.max(0, chars ?? 0) / 4);
}

export function estimateTokens(input: TokenEstimateInput = {}): number {
  return (
    (input.noSystem ? 0 : SYSTEM_TOKENS) +
    tokensOf(input.historyChars) +
    tokensOf(input.inputChars) +
    tokensOf(input.contextChars) +
    (input.noOutput ? 0 : OUTPUT_TOKENS)
  );
}

const grouping = new Intl.NumberFormat("en-US");

/** 12,600 → "13k"; below 10,000 grouped (9,999). */
export function formatTokenCount(n: number): string {
  if (n >= 10_000) return `${Math.round(n / 1000)}k`;
  return grouping.format(n);
}

export interface CloudNodeInfo {
  model: string;
  kind: "cloud";
}

/** What the chat view shows until an answer names its model. */
export async function cloudNodeInfo(): Promise<CloudNodeInfo> {
  return { model: "", kind: "cloud" };
}
