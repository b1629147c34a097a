// Which contacts the list shows, in which order: search, filter chips, source and e-mail filters, sort.

import { fold } from "../../../search/fold";
import type { Contact, StageId } from "./types";
import { STAGE_IDS } from "./types";

export type ChipId = "all" | "new" | "nego" | "won" | "prio" | "retail";
export const CHIP_IDS: readonly ChipId[] = ["all", "new", "nego", "won", "prio", "retail"];
/** The tag a tag chip selects. */
export const CHIP_TAGS: Readonly<Partial<Record<ChipId, string>>> = { prio: "High priority", retail: "Retail" };

export type SortBy = "recent" | "name" | "stage";
export type EmailFilter = "all" | "has" | "none";
export type ViewMode = "list" | "board";

export interface ViewPrefs {
  viewMode: ViewMode;
  sortBy: SortBy;
  activeFilters: ChipId[];
  /** A source text or "all". */
  sourceFilter: string;
  emailFilter: EmailFilter;
}

export const DEFAULT_PREFS: ViewPrefs = { viewMode: "list", sortBy: "recent", activeFilters: ["all"], sourceFilter: "all", emailFilter: "all" };

export function parsePrefs(stored: unknown): ViewPrefs {
  if (typeof stored !== "object" || stored === null) return DEFAULT_PREFS;
  const record = stored as Record<string, unknown>;
  const pick = <T extends string>(value: unknown, allowed: readonly T[], fallback: T): T =>
    allowed.includes(value as T) ? (value as T) : fallback;
  const chips = Array.isArray(record.activeFilters) ? record.activeFilters.filter((chip): chip is ChipId => CHIP_IDS.includes(chip as ChipId)) : [];
  return {
    viewMode: pick(record.viewMode, ["list", "board"], "list"),
    sortBy: pick(record.sortBy, ["recent", "name", "stage"], "recent"),
    activeFilters: chips.length === 0 || chips.includes("all") ? ["all"] : [...new Set(chips)],
    sourceFilter: typeof record.sourceFilter === "string" && record.sourceFilter !== "" ? record.sourceFilter : "all",
    emailFilter: pick(record.emailFilter, ["all", "has", "none"], "all"),
  };
}

/** "all" makes itself the only chip; another chip is turned on or off, and none left means "all". */
export function toggleChip(active: readonly ChipId[], chip: ChipId): ChipId[] {
  if (chip === "all") return ["all"];
  const rest = active.filter((id) => id !== "all");
  const next = rest.includes(chip) ? rest.filter((id) => id !== chip) : [...rest, chip];
  return next.length === 0 ? ["all"] : next;
}

/** Chip counts, over all contacts. */
export function chipCounts(contacts: readonly Contact[]): Record<ChipId, number> {
  const counts: Record<ChipId, number> = { all: contacts.length, new: 0, nego: 0, won: 0, prio: 0, retail: 0 };
  for (const contact of contacts) {
    if (contact.deal === "new" || contact.deal === "nego" || contact.deal === "won") counts[contact.deal] += 1;
    if (contact.tags.includes("High priority")) counts.prio += 1;
    if (contact.tags.includes("Retail")) counts.retail += 1;
  }
  return counts;
}

export function stageCounts(contacts: readonly Contact[]): Record<StageId, number> {
  const counts: Record<StageId, number> = { new: 0, nego: 0, won: 0, lost: 0 };
  for (const contact of contacts) counts[contact.deal] += 1;
  return counts;
}

/** The distinct non-empty sources, in English collation. */
export function sourceChoices(contacts: readonly Contact[]): string[] {
  const sources = new Set<string>();
  for (const contact of contacts) if (contact.source) sources.add(contact.source);
  return [...sources].sort(collator.compare);
}

const collator = new Intl.Collator("en");

/** What a contact is searched by, folded: name, company, phone and e-mail. Kept per record. */
const searchTexts = new WeakMap<Contact, string>();
function searchTextOf(contact: Contact): string {
  let folded = searchTexts.get(contact);
  if (folded === undefined) {
    folded = fold([contact.name, contact.co, contact.phone ?? "", contact.email ?? ""].join(" "));
    searchTexts.set(contact, folded);
  }
  return folded;
}

export interface ListQuery {
  search: string;
  prefs: ViewPrefs;
}

/** A test of one contact against the search and filters. */
export function contactFilter({ search, prefs }: ListQuery): (contact: Contact) => boolean {
  const wanted = fold(search.trim());
  const active = prefs.activeFilters;
  const everything = active.includes("all");
  const stages: readonly string[] = active.filter((chip) => (STAGE_IDS as readonly string[]).includes(chip));
  const tags = active.flatMap((chip) => (CHIP_TAGS[chip] === undefined ? [] : [CHIP_TAGS[chip]]));
  return (contact) => {
    if (wanted !== "" && !searchTextOf(contact).includes(wanted)) return false;
    if (prefs.sourceFilter !== "all" && contact.source !== prefs.sourceFilter) return false;
    if (prefs.emailFilter !== "all" && ((contact.email ?? "").trim() !== "") !== (prefs.emailFilter === "has")) return false;
    if (everything) return true;
    if (stages.length > 0 && !stages.includes(contact.deal)) return false;
    return tags.every((tag) => contact.tags.includes(tag));
  };
}

const STAGE_ORDER: Readonly<Record<StageId, number>> = { new: 0, nego: 1, won: 2, lost: 3 };

/** The listed contacts: filtered, then sorted (a stable sort keeps the stored order within equals). */
export function listContacts(contacts: readonly Contact[], query: ListQuery): Contact[] {
  const listed = contacts.filter(contactFilter(query));
  if (query.prefs.sortBy === "name") listed.sort((a, b) => collator.compare(a.name, b.name));
  else if (query.prefs.sortBy === "stage") listed.sort((a, b) => STAGE_ORDER[a.deal] - STAGE_ORDER[b.deal]);
  return listed;
}
