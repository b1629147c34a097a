import type { MarketingText } from "../hooks/useMarketingText";
import type { ContentStatus } from "../model/history";

const KEYS = {
  dft: "marketing.status.draft",
  sch: "marketing.status.scheduled",
  pub: "marketing.status.published",
} as const;

export function StatusTag({ status, t }: { status: ContentStatus; t: MarketingText }) {
  return <span className={`badge mk-tag mk-tag--${status}`}>{t(KEYS[status])}</span>;
}
