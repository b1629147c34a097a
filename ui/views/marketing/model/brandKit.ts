// The brand kit ("marketing.brandkit"): shown and edited here, never sent to the AI.

import type { MarketingTextKey } from "../dictionary";

export interface BrandKit {
  initials: string;
  name: string;
  tagline: string;
  tone: string;
  industry: string;
  font: string;
  /** Primary, Secondary, Accent, Background, Text. */
  colors: [string, string, string, string, string];
}

export const MAX_INITIALS = 3;

export const COLOR_LABELS: readonly MarketingTextKey[] = [
  "marketing.brand.color.primary",
  "marketing.brand.color.secondary",
  "marketing.brand.color.accent",
  "marketing.brand.color.background",
  "marketing.brand.color.text",
];

export const DEFAULT_BRAND_KIT: BrandKit = {
  initials: "MB",
  name: "Mây Bean Coffee",
  tagline: "Handcrafted coffee & tea",
  tone: "Friendly, approachable",
  industry: "F&B · Coffee",
  font: "Be Vietnam Pro",
  colors: ["#14a5e9", "#21c06a", "#f5c451", "#e9dcc4", "#1c2331"],
};

const COLOR = /^#[0-9a-f]{6}$/i;

export function parseBrandKit(stored: unknown): BrandKit {
  if (typeof stored !== "object" || stored === null) return DEFAULT_BRAND_KIT;
  const source = stored as Record<string, unknown>;
  const text = (name: keyof Omit<BrandKit, "colors">) => (typeof source[name] === "string" ? (source[name] as string) : DEFAULT_BRAND_KIT[name]);
  const colors = Array.isArray(source.colors) ? source.colors : [];
  return {
    initials: Array.from(text("initials")).slice(0, MAX_INITIALS).join(""),
    name: text("name"),
    tagline: text("tagline"),
    tone: text("tone"),
    industry: text("industry"),
    font: text("font"),
    colors: DEFAULT_BRAND_KIT.colors.map((fallback, index) => {
      const color: unknown = colors[index];
      return typeof color === "string" && COLOR.test(color) ? color : fallback;
    }) as BrandKit["colors"],
  };
}
