// The local invite list and what the programme's advertised rewards make of it.

import { newId } from "../../../data/ids";
import { initialsOf } from "../../../shell/rail/profile";

export const INVITES_KEY = "referral.invites";

export type InviteStatus = "waiting" | "registered" | "trial";

export interface Invite {
  id: string;
  name: string;
  email: string;
  status: InviteStatus;
  /** Milliseconds since the epoch. */
  createdAt: number;
}

export const REWARD_PER_FRIEND = 2_000;
export const FRIEND_REWARD = 1_000;
/** Activated friends at each tier; the last is the top tier. */
export const TIERS = [5, 10, 20] as const;
export const TOP_TIER = TIERS[TIERS.length - 1]!;

export function tierReward(tier: number): number {
  return tier * REWARD_PER_FRIEND;
}

const NEXT_STATUS: Readonly<Record<InviteStatus, InviteStatus>> = { waiting: "registered", registered: "trial", trial: "waiting" };

export function nextStatus(status: InviteStatus): InviteStatus {
  return NEXT_STATUS[status];
}

export function isActivated(invite: Pick<Invite, "status">): boolean {
  return invite.status !== "waiting";
}

/** A new invite from the form, or null while the trimmed name is empty. */
export function newInvite(name: string, email: string, now: number): Invite | null {
  const trimmed = name.trim();
  if (trimmed === "") return null;
  return { id: newId("inv"), name: trimmed, email: email.trim(), status: "waiting", createdAt: now };
}

const STATUSES: readonly string[] = ["waiting", "registered", "trial"];

/** Stored records that are not whole invites are left out rather than drawn half. */
export function parseInvites(stored: unknown): readonly Invite[] {
  if (!Array.isArray(stored)) return [];
  return stored.filter((entry): entry is Invite => {
    if (typeof entry !== "object" || entry === null) return false;
    const record = entry as Record<string, unknown>;
    return (
      typeof record.id === "string" &&
      typeof record.name === "string" &&
      typeof record.email === "string" &&
      typeof record.status === "string" &&
      STATUSES.includes(record.status) &&
      typeof record.createdAt === "number"
    );
  });
}

export interface ReferralFigures {
  invited: number;
  activated: number;
  rewardTokens: number;
  /** The first tier above the activated count; null at the top tier. */
  nextTier: number | null;
  remaining: number;
  /** 0 to 100. */
  progress: number;
}

export function referralFigures(invites: readonly Invite[]): ReferralFigures {
  const activated = invites.filter(isActivated).length;
  const nextTier = TIERS.find((tier) => tier > activated) ?? null;
  return {
    invited: invites.length,
    activated,
    rewardTokens: activated * REWARD_PER_FRIEND,
    nextTier,
    remaining: nextTier === null ? 0 : nextTier - activated,
    progress: Math.min(activated / TOP_TIER, 1) * 100,
  };
}

export type HistoryEntry =
  | { kind: "friend"; name: string | null; status: InviteStatus; amount: number; time: number }
  | { kind: "tier"; tier: number; amount: number; time: number };

/**
 * The rewards the list has earned: activated invites oldest first, numbered from 1, each a friend
 * entry and at the 5th, 10th and 20th also a tier entry; shown newest first, a friend entry before
 * the tier entry of the same time. `name` is null where the friend is to be called "A friend".
 */
export function rewardHistory(invites: readonly Invite[]): readonly HistoryEntry[] {
  const activated = invites.filter(isActivated).sort((a, b) => a.createdAt - b.createdAt);
  const entries: HistoryEntry[] = [];
  activated.forEach((invite, index) => {
    const name = invite.name.trim() || invite.email.trim() || null;
    entries.push({ kind: "friend", name, status: invite.status, amount: REWARD_PER_FRIEND, time: invite.createdAt });
    const number = index + 1;
    if ((TIERS as readonly number[]).includes(number)) entries.push({ kind: "tier", tier: number, amount: tierReward(number), time: invite.createdAt });
  });
  // A stable sort on time alone keeps each friend entry before its tier entry.
  return entries
    .map((entry, order) => ({ entry, order }))
    .sort((a, b) => b.entry.time - a.entry.time || a.order - b.order)
    .map(({ entry }) => entry);
}

/** From the trimmed name, else the e-mail before "@", else "?". */
export function inviteInitials(name: string, email: string): string {
  const source = name.trim() || (email.split("@")[0] ?? "").trim();
  return source === "" ? "?" : initialsOf(source);
}
