export interface Profile {
  name: string;
  email: string;
}

/** Shown on the avatar while the profile has no name. */
export const placeholderInitials = "KV";

export function profileOf(stored: unknown): Profile {
  const record = typeof stored === "object" && stored !== null ? (stored as Record<string, unknown>) : {};
  return {
    name: typeof record.name === "string" ? record.name : "",
    email: typeof record.email === "string" ? record.email : "",
  };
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
