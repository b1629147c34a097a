// The referral code: made once on this machine from a cryptographic random source.

/** 32 characters without I, O, 0 or 1, which read alike. */
export const CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
export const CODE_PREFIX = "KVN-";
export const CODE_LENGTH = 6;
export const REFERRAL_CODE_SETTING = "referral.code";

const CODE_FORM = new RegExp(`^${CODE_PREFIX}[${CODE_ALPHABET}]{${CODE_LENGTH}}$`);

/** Fills the array with random bytes; the web view's `crypto.getRandomValues` unless a test says otherwise. */
export type RandomBytes = (bytes: Uint8Array) => Uint8Array;

const systemRandom: RandomBytes = (bytes) => crypto.getRandomValues(bytes);

/**
 * "KVN-" and six characters, each drawn uniformly from the alphabet: 256 is a multiple of 32, so
 * a byte's low five bits pick every character equally often.
 */
export function makeReferralCode(random: RandomBytes = systemRandom): string {
  const bytes = random(new Uint8Array(CODE_LENGTH));
  let code = CODE_PREFIX;
  for (const byte of bytes) code += CODE_ALPHABET[byte % CODE_ALPHABET.length];
  return code;
}

export function isReferralCode(value: unknown): value is string {
  return typeof value === "string" && CODE_FORM.test(value);
}

/**
 * The code kept in "referral.code": any non-blank text is used as it is, even one of another form
 * (made elsewhere, or by an older version), since a code once given out must never change.
 */
export function keptCode(stored: unknown): string | null {
  return typeof stored === "string" && stored.trim() !== "" ? stored : null;
}

/** What the code chip shows: the code without its prefix. */
export function shortCode(code: string): string {
  return code.startsWith(CODE_PREFIX) ? code.slice(CODE_PREFIX.length) : code;
}

/** The invite link of the service's web site. */
export function inviteLink(origin: string, code: string): string {
  // A kept code of another form may hold characters a path cannot (a slash, a space, a "?").
  return `${origin.replace(/\/+$/, "")}/r/${encodeURIComponent(code)}`;
}
