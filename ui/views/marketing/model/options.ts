// What the studio writes: its templates and the options of a request. The stored values are the
// English words that go into the prompt unchanged; the labels come from the dictionary.

import type { IconName } from "../../../kit/Icon";
import type { MarketingTextKey } from "../dictionary";

export interface TemplateInfo {
  name: string;
  nameKey: MarketingTextKey;
  subKey: MarketingTextKey;
  icon: IconName;
}

export const TEMPLATES: readonly TemplateInfo[] = [
  { name: "Facebook Post", nameKey: "marketing.tpl.facebookPost", subKey: "marketing.tplSub.facebookPost", icon: "megaphone" },
  { name: "LinkedIn Post", nameKey: "marketing.tpl.linkedinPost", subKey: "marketing.tplSub.linkedinPost", icon: "people" },
  { name: "Marketing Email", nameKey: "marketing.tpl.email", subKey: "marketing.tplSub.email", icon: "mail" },
  { name: "Product Caption", nameKey: "marketing.tpl.caption", subKey: "marketing.tplSub.caption", icon: "text" },
  { name: "SEO Blog", nameKey: "marketing.tpl.seoBlog", subKey: "marketing.tplSub.seoBlog", icon: "document" },
  { name: "Video Script", nameKey: "marketing.tpl.videoScript", subKey: "marketing.tplSub.videoScript", icon: "monitor" },
];

export interface OptionInfo {
  value: string;
  key: MarketingTextKey;
}

export const PLATFORMS: readonly OptionInfo[] = [
  { value: "Facebook", key: "marketing.plat.facebook" },
  { value: "Instagram", key: "marketing.plat.instagram" },
  { value: "Website", key: "marketing.plat.website" },
];

export const LENGTHS: readonly OptionInfo[] = [
  { value: "Short", key: "marketing.len.short" },
  { value: "Medium", key: "marketing.len.medium" },
  { value: "Long", key: "marketing.len.long" },
];

export const TONES: readonly OptionInfo[] = [
  { value: "Professional", key: "marketing.tone.professional" },
  { value: "Friendly, approachable", key: "marketing.tone.friendly" },
  { value: "Energetic, youthful", key: "marketing.tone.energetic" },
  { value: "Elegant, refined", key: "marketing.tone.elegant" },
  { value: "Playful, on-trend", key: "marketing.tone.playful" },
];

export const LANGUAGES: readonly OptionInfo[] = [
  { value: "English", key: "marketing.lang.english" },
  { value: "Vietnamese", key: "marketing.lang.vietnamese" },
  { value: "Bilingual (English–Vietnamese)", key: "marketing.lang.bilingual" },
];

export const IMAGE_RATIOS = ["1:1", "4:5", "16:9"] as const;
export type ImageRatio = (typeof IMAGE_RATIOS)[number];

/** The form's choices, stored as "marketing.compose.opts". */
export interface ComposeOptions {
  tpl: string;
  platform: string;
  length: string;
  tone: string;
  lang: string;
}

export const DEFAULT_OPTIONS: ComposeOptions = {
  tpl: "Facebook Post",
  platform: "Facebook",
  length: "Medium",
  tone: "Friendly, approachable",
  lang: "English",
};

function oneOf(value: unknown, allowed: readonly string[], fallback: string): string {
  return typeof value === "string" && allowed.includes(value) ? value : fallback;
}

/** Stored options, each unknown or missing value replaced by its default. */
export function parseOptions(stored: unknown): ComposeOptions {
  const source = typeof stored === "object" && stored !== null ? (stored as Record<string, unknown>) : {};
  return {
    tpl: oneOf(source.tpl, TEMPLATES.map((template) => template.name), DEFAULT_OPTIONS.tpl),
    platform: oneOf(source.platform, PLATFORMS.map((option) => option.value), DEFAULT_OPTIONS.platform),
    length: oneOf(source.length, LENGTHS.map((option) => option.value), DEFAULT_OPTIONS.length),
    tone: oneOf(source.tone, TONES.map((option) => option.value), DEFAULT_OPTIONS.tone),
    lang: oneOf(source.lang, LANGUAGES.map((option) => option.value), DEFAULT_OPTIONS.lang),
  };
}

/** The dictionary key of a stored option value, or null for a value of no list (a free label). */
export function labelKeyOf(list: readonly OptionInfo[], value: string): MarketingTextKey | null {
  return list.find((option) => option.value === value)?.key ?? null;
}

export function templateOf(name: string): TemplateInfo | undefined {
  return TEMPLATES.find((template) => template.name === name);
}

export const SAMPLE_BRIEF =
  "Launch a peach-orange cold brew — a limited batch this weekend. 20% off for the first 100 customers at the District 1 branch. Emphasize the refreshing, low-sugar taste.";

/** The description is stored cut to this many characters. */
export const MAX_BRIEF_CHARS = 4000;

/** Which publishing channels are switched on ("marketing.channels"). */
export interface Channels {
  facebook: boolean;
  linkedin: boolean;
  instagram: boolean;
}

export const DEFAULT_CHANNELS: Channels = { facebook: true, linkedin: true, instagram: false };

export const CHANNELS: readonly { id: keyof Channels; name: string; icon: IconName }[] = [
  { id: "facebook", name: "Facebook", icon: "megaphone" },
  { id: "linkedin", name: "LinkedIn", icon: "people" },
  { id: "instagram", name: "Instagram", icon: "image" },
];

export function parseChannels(stored: unknown): Channels {
  const source = typeof stored === "object" && stored !== null ? (stored as Record<string, unknown>) : {};
  const flag = (id: keyof Channels) => (typeof source[id] === "boolean" ? (source[id] as boolean) : DEFAULT_CHANNELS[id]);
  return { facebook: flag("facebook"), linkedin: flag("linkedin"), instagram: flag("instagram") };
}

/** The names of the channels switched on, always in the order Facebook, LinkedIn, Instagram. */
export function selectedChannels(channels: Channels): string[] {
  return CHANNELS.filter((channel) => channels[channel.id]).map((channel) => channel.name);
}
