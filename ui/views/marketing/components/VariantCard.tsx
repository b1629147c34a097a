import { TypingIndicator } from "../../../cloud/TypingIndicator";
import { formatTokenCount } from "../../../cloud/tokenCounts";
import { Button } from "../../../kit/Button";
import type { MarketingText } from "../hooks/useMarketingText";
import type { VariantState } from "../hooks/useStudio";
import type { VariantLetter } from "../model/prompts";
import "../../../kit/surfaces.css";

interface VariantCardProps {
  t: MarketingText;
  letter: VariantLetter;
  variant: VariantState;
  estimate: number;
  copied: boolean;
  onGenerate(): void;
  onCopy(): void;
  onSave(): void;
}

/** One alternative take (B or C): its own request, text, error and actions. */
export function VariantCard({ t, letter, variant, estimate, copied, onGenerate, onCopy, onSave }: VariantCardProps) {
  const hasText = variant.content.trim() !== "";
  const name = `${t("marketing.alt.generateVariant")} ${letter}`;
  return (
    <article className={`kit-card mk-card mk-variant mk-variant--${letter}`} aria-label={`${t("marketing.ab.winnerPre")} ${letter}`}>
      <div className="mk-variant__body">
        <span className="kit-icon-tile mk-variant__letter" aria-hidden="true">
          {letter}
        </span>
        <div className="mk-variant__content">
          {variant.error !== null ? (
            <p className="mk-error" role="alert">
              {variant.error}
            </p>
          ) : hasText ? (
            <div className="mk-text">{variant.content}</div>
          ) : variant.streaming ? (
            <TypingIndicator label={`${t("marketing.alt.generatingPre")} ${letter}…`} />
          ) : (
            <p className="mk-muted">
              {t("marketing.alt.emptyPre")} “{name}” {t("marketing.alt.emptyPost")}
            </p>
          )}
          {hasText && !variant.streaming && (
            <p className="mk-meta">
              {t("marketing.meta.used")}
              {formatTokenCount(variant.tokens)} {t("marketing.unit.tokens")} · {t("marketing.meta.zeroRetention")}
            </p>
          )}
        </div>
      </div>
      <div className="mk-card__actions">
        {variant.streaming ? (
          <span className="mk-variant__running">
            <TypingIndicator label={t("marketing.generating")} />
          </span>
        ) : (
          <Button size="sm" icon="sparkle" className="mk-variant__generate" onClick={onGenerate}>
            {hasText ? `${t("marketing.regenerate")} ${letter}` : name}
          </Button>
        )}
        <Button size="sm" icon={copied ? "check" : "copy"} disabled={!hasText} onClick={onCopy}>
          {copied ? t("marketing.copied") : t("marketing.copy")}
        </Button>
        <Button size="sm" icon={variant.saved ? "check" : "plus"} disabled={variant.saved || variant.streaming || !hasText} onClick={onSave}>
          {variant.saved ? t("marketing.saved") : t("marketing.save")}
        </Button>
        {!variant.streaming && (
          <span className="mk-estimate mk-estimate--inline">
            {t("marketing.est.pre")}
            {formatTokenCount(estimate)} {t("marketing.unit.tokens")}
          </span>
        )}
      </div>
    </article>
  );
}
