// Failures of an AI request that the user is told about in fixed words.

export type BurstErrorCode =
  | "AUTH_REQUIRED"
  | "INSUFFICIENT_BALANCE"
  | "NODE_UNAVAILABLE"
  | "NODE_TIMEOUT"
  | "BROKER_UNREACHABLE";

export const BURST_MESSAGES = {
  signInRequired: "Sign in to use AI.",
  sessionExpired: "Your session expired — sign in again.",
  insufficientBalance: "Out of tokens — buy tokens or claim your daily grant.",
  nodeUnavailable: "The AI node is unavailable right now — please retry.",
  nodeTimeout: "The AI node is warming up — please retry in a moment.",
  unreachable: "Can't reach the AI service — check your connection, then try again.",
} as const;

/** `message` is shown to the user as it is. */
export class BurstError extends Error {
  readonly code: BurstErrorCode;

  constructor(code: BurstErrorCode, message: string) {
    super(message);
    this.name = "BurstError";
    this.code = code;
  }
}
