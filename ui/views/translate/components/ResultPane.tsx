import { Button } from "../../../kit/Button";
import { TypingIndicator } from "../../../cloud/TypingIndicator";
import { formatTokenCount } from "../../../cloud/tokenCounts";
import { wordCount } from "../../common/textLines";
import type { CopyState } from "../hooks/useCopyState";
import type { ShownResult } from "../hooks/useTranslate";
import type { TranslateText } from "../hooks/useTranslateText";
import { AUTO_DETECT } from "../model/translate";

interface ResultPaneProps {
  text: TranslateText;
  result: ShownResult | null;
  copyState: CopyState;
  onCopy(output: string): void;
}

const COPY_KEYS = { idle: "translate.copy", copied: "translate.copied", failed: "translate.copyFailed" } as const;

/** The output pane: the translation as it comes, its line of languages and cost, and Copy. */
export function ResultPane({ text, result, copyState, onCopy }: ResultPaneProps) {
  const copyable = result !== null && !result.streaming && result.error === null && result.output.trim() !== "";
  return (
    <section className="translate-pane translate-pane--out" aria-label={text("translate.output.label")}>
      <div className="translate-pane__head">
        <h2 className="translate-pane__label">{text("translate.output.label")}</h2>
        <span className="kit-accent-badge translate-badge">{text("translate.badge.cloud")}</span>
        <Button
          size="sm"
          icon="copy"
          className="translate-copy"
          disabled={!copyable}
          title={copyState === "failed" ? text("translate.copyFailed.hint") : undefined}
          onClick={() => result !== null && onCopy(result.output)}
        >
          {text(COPY_KEYS[copyState])}
        </Button>
      </div>
      <div className="translate-pane__body">
        {result === null ? (
          <div className="translate-empty">
            <p className="translate-empty__title">{text("translate.empty.title")}</p>
            <p className="translate-empty__desc">
              {text("translate.empty.descPre")} <b>{text("translate.action.translate")}</b>.
            </p>
          </div>
        ) : result.error !== null ? (
          <p className="translate-error" role="alert">
            {result.error}
          </p>
        ) : (
          <div className="translate-output">
            {result.output}
            {result.streaming && <TypingIndicator label={text("translate.action.translating")} />}
          </div>
        )}
      </div>
      {result !== null && result.error === null && (
        <p className="translate-meta">
          <span>
            {result.source === AUTO_DETECT ? text("translate.meta.sourceUnset") : result.source} → {result.target}
          </span>
          <span aria-hidden="true"> · </span>
          <span>
            {result.streaming
              ? text("translate.meta.translating")
              : `${text("translate.meta.used")}${formatTokenCount(result.tokens)}${text("translate.meta.tokens")}`}
          </span>
          <span aria-hidden="true"> · </span>
          <span>{text("translate.meta.words", { n: wordCount(result.output) })}</span>
          <span aria-hidden="true"> · </span>
          <span>{text("translate.meta.zeroRetention")}</span>
        </p>
      )}
      {copyState === "failed" && (
        <p className="translate-copy-status" role="status">
          {text("translate.copyFailed.hint")}
        </p>
      )}
    </section>
  );
}
