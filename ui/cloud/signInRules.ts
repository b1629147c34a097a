// Input rules of the sign-in dialog.

import { HostError } from "../platform/host";

const ADDRESS = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function isValidEmail(text: string): boolean {
  return ADDRESS.test(text.trim());
}

/** Keeps only digits, at most six of them. */
export function cleanCode(text: string): string {
  return text.replace(/\D/g, "").slice(0, 6);
}

export function canVerify(code: string): boolean {
  return code.trim().length >= 4;
}

/**
 * The failure's own message when it is an error object, else the step's fallback. The host's
 * failures (its keychain, its HTTP client) come as its own sentences, not as errors of the sign-in:
 * they show the fallback too.
 */
export function messageOf(failure: unknown, fallback: string): string {
  return failure instanceof Error && !(failure instanceof HostError) && failure.message !== "" ? failure.message : fallback;
}
