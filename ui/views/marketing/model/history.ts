// The history of written content ("marketing.outputs"): every generated text is kept as a draft.

import { newId } from "../../../data/ids";
import type { StoredRecord } from "../../../data/useRecords";
import type { IconName } from "../../../kit/Icon";
import type { ComposeRequest } from "./prompts";

export type ContentStatus = "dft" | "sch" | "pub";

export interface ContentItem extends StoredRecord {
  title: string;
  tpl: string;
  /** The platform, or a free label ("Email", "SEO Blog") for the samples. */
  channel: string;
  length: string;
  tone: string;
  lang: string;
  content: string;
  /** The description it was written from; the samples have none. */
  brief?: string;
  tokens: number;
  st: ContentStatus;
  /** The status in English words. */
  stLabel: string;
  /** When, as shown in the list ("today 09:05"). */
  when: string;
  /** Milliseconds; 0 for the samples. */
  createdAt: number;
}

export const HISTORY_KEY = "marketing.outputs";

function seed(id: string, title: string, tpl: string, channel: string, length: string, tone: string, when: string, tokens: number, content: string): ContentItem {
  return { id, title, tpl, channel, length, tone, lang: "English", content, tokens, st: "dft", stLabel: "Draft", when, createdAt: 0 };
}

function sampleLine(title: string): string {
  return title.charAt(0) + title.slice(1).toLowerCase() + " — sample content in history.";
}

export const SEED_HISTORY: readonly ContentItem[] = [
  seed(
    "mk_seed_1",
    "Peach Orange Cold Brew",
    "Facebook Post",
    "Facebook",
    "Medium",
    "Friendly, approachable",
    "today",
    468,
    [
      "Peach Orange Cold Brew is here — this weekend only!",
      "One refreshing sip, a hint of orange tang, a gentle sweetness of ripe peach. An 18-hour cold brew, low in sugar, keeping you sharp all afternoon without the jitters.",
      "Special: 20% off for the first 100 customers at the District 1 branch. Come early before this limited batch runs out!",
      "#ColdBrew #PeachOrange #District1Coffee #LimitedBatch #Refreshing",
    ].join("\n\n"),
  ),
  ...(
    [
      ["mk_seed_2", "VIP Customer Appreciation Email", "Marketing Email", "Email", "Medium", "Elegant, refined", "Aug 28"],
      ["mk_seed_3", "Coffee Trends 2026", "LinkedIn Post", "LinkedIn", "Long", "Professional", "yesterday"],
      ["mk_seed_4", "Morning Combo 39k", "Product Caption", "Caption", "Short", "Energetic, youthful", "Aug 25"],
      ["mk_seed_5", "The Secret to 18-Hour Cold Brewing", "SEO Blog", "SEO Blog", "Long", "Friendly, approachable", "Aug 22"],
    ] as const
  ).map(([id, title, tpl, channel, length, tone, when]) => seed(id, title, tpl, channel, length, tone, when, 0, sampleLine(title))),
];

const STATUSES: readonly ContentStatus[] = ["dft", "sch", "pub"];

function text(value: unknown, fallback = ""): string {
  return typeof value === "string" ? value : fallback;
}

/** A stored history item, repaired; null when it holds no text to show. */
export function parseItem(stored: Record<string, unknown>): ContentItem | null {
  if (typeof stored.content !== "string") return null;
  const st = STATUSES.find((status) => status === stored.st) ?? "dft";
  const item: ContentItem = {
    id: text(stored.id),
    title: text(stored.title, text(stored.tpl)),
    tpl: text(stored.tpl),
    channel: text(stored.channel),
    length: text(stored.length),
    tone: text(stored.tone),
    lang: text(stored.lang),
    content: stored.content,
    tokens: typeof stored.tokens === "number" && Number.isFinite(stored.tokens) ? stored.tokens : 0,
    st,
    stLabel: text(stored.stLabel, "Draft"),
    when: text(stored.when),
    createdAt: typeof stored.createdAt === "number" && Number.isFinite(stored.createdAt) ? stored.createdAt : 0,
  };
  if (typeof stored.brief === "string") item.brief = stored.brief;
  return item;
}

const two = (n: number) => String(n).padStart(2, "0");

/** "today 09:05": the time of day, hours and minutes. */
export function whenText(now: Date): string {
  return `today ${two(now.getHours())}:${two(now.getMinutes())}`;
}

/** A new draft for the front of the history. */
export function draftItem(request: ComposeRequest, title: string, content: string, tokens: number, now: Date): ContentItem {
  return {
    id: newId("mk"),
    title,
    tpl: request.tpl,
    channel: request.platform,
    length: request.length,
    tone: request.tone,
    lang: request.lang,
    content,
    brief: request.brief,
    tokens,
    st: "dft",
    stLabel: "Draft",
    when: whenText(now),
    createdAt: now.getTime(),
  };
}

/** The icon of a history row, from the words of its template and channel. */
export function itemIcon(item: Pick<ContentItem, "tpl" | "channel">): IconName {
  const words = `${item.tpl} ${item.channel}`.toLowerCase();
  if (words.includes("email")) return "mail";
  if (words.includes("blog")) return "document";
  if (words.includes("video")) return "monitor";
  if (words.includes("caption")) return "text";
  if (words.includes("linkedin")) return "people";
  return "megaphone";
}
