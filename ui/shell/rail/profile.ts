export interface Profile {
  name: string;
  email: string;
}

/** Shown on the avatar while the profile has no name. */
export const placeholderInitials = "KV";

function text(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

/** The stored local profile, its texts trimmed: a name of spaces only is no name. */
export function profileOf(stored: unknown): Profile {
  const record = typeof stored === "object" && stored !== null ? (stored as Record<string, unknown>) : {};
  return { name: text(record.name), email: text(record.email) };
}

/**
 * The profile the window shows for its user: the signed-in account's display name (or name) and
 * e-mail, where the Settings profile row saves the name while signed in; otherwise, or while the
 * account has no name yet, the local profile.
 */
export function shownProfile(local: unknown, account: unknown): Profile {
  if (typeof account === "object" && account !== null) {
    const record = account as Record<string, unknown>;
    const name = text(record.displayName) || text(record.name);
    if (name !== "") return { name, email: text(record.email) };
  }
  return profileOf(local);
}

/** One word: its first two characters; more: the first characters of the first and last words. */
export function initialsOf(name: string): string {
  const words = name.trim().split(/\s+/).filter((word) => word !== "");
  if (words.length === 0) return placeholderInitials;
  if (words.length === 1) return Array.from(words[0]).slice(0, 2).join("").toUpperCase();
  const first = Array.from(words[0])[0];
  const last = Array.from(words[words.length - 1])[0];
  return `${first}${last}`.toUpperCase();
}

/** "Name · email — Open Settings", shortened to the open-settings text without a name. */
export function avatarTooltip(profile: Profile, openSettings: string): string {
  if (profile.name === "") return openSettings;
  const email = profile.email === "" ? "" : ` · ${profile.email}`;
  return `${profile.name}${email} — ${openSettings}`;
}
