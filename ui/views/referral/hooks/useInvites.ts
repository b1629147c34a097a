import type { PersistedCollection } from "../../../data/usePersistedCollection";
import { usePersistedCollection } from "../../../data/usePersistedCollection";
import type { Invite } from "../model/invites";
import { INVITES_KEY, parseInvites } from "../model/invites";

const NONE: readonly Invite[] = [];
const shape = { fromStored: parseInvites };

/** The invite list, kept under "referral.invites"; new invites go to the front. */
export function useInvites(): PersistedCollection<Invite> {
  return usePersistedCollection<Invite>(INVITES_KEY, NONE, shape);
}
