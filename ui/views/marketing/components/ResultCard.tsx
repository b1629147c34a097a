import { TypingIndicator } from "../../../cloud/TypingIndicator";
import { formatTokenCount } from "../../../cloud/tokenCounts";
import { Button } from "../../../kit/Button";
import type { ShownResult } from "../hooks/useStudio";
import type { MarketingText } from "../hooks/useMarketingText";
import { LENGTHS, labelKeyOf, templateOf } from "../model/options";
import { countWords } from "../model/score";
import "../../../kit/surfaces.css";

interface ResultCardProps {
  t: MarketingText;
  result: ShownResult;
  copied: boolean;
  onCopy(): void;
  onRegenerate(): void;
  onExport(): void;
  regenerateEstimate: number;
}

/** Variant A: the text (or why there is none), its cost line and its actions. */
export function ResultCard({ t, result, copied, onCopy, onRegenerate, onExport, regenerateEstimate }: ResultCardProps) {
  const template = templateOf(result.tpl);
  const lengthKey = labelKeyOf(LENGTHS, result.length);
  const empty = result.content.trim() === "";
  return (
    <article className="kit-card mk-card mk-result" aria-label={t("marketing.variantA")}>
      <header className="mk-card__head">
        <span className="mk-card__kind">
          {template ? t(template.nameKey) : result.tpl} · {lengthKey ? t(lengthKey) : result.length}
        </span>
        <span className="badge mk-tag mk-tag--variant">{t("marketing.variantA")}</span>
      </header>
      {result.error !== null ? (
        <p className="mk-error" role="alert">
          {result.error}
        </p>
      ) : result.streaming && empty ? (
        <TypingIndicator label={t("marketing.generating")} />
      ) : (
        <div className="mk-text">{result.content}</div>
      )}
      <p className="mk-meta">
        {t("marketing.meta.cloud")} ·{" "}
        {result.streaming ? t("marketing.meta.generating") : `${t("marketing.meta.used")}${formatTokenCount(result.tokens)} ${t("marketing.unit.tokens")}`} ·{" "}
        {t("marketing.meta.zeroRetention")} · {countWords(result.content)} {t("marketing.unit.words")}
      </p>
      <div className="mk-card__actions">
        <Button size="sm" icon={copied ? "check" : "copy"} onClick={onCopy}>
          {copied ? t("marketing.copied") : t("marketing.copy")}
        </Button>
        <Button size="sm" icon="retry" disabled={result.streaming} onClick={onRegenerate}>
          {t("marketing.regenerate")}
        </Button>
        <Button size="sm" icon="download" className="mk-export" disabled={result.streaming || empty} onClick={onExport}>
          {t("marketing.export")}
        </Button>
        <span className="mk-estimate mk-estimate--inline">
          {t("marketing.est.pre")}
          {formatTokenCount(regenerateEstimate)} {t("marketing.unit.tokens")}
        </span>
      </div>
    </article>
  );
}
