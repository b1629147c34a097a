import { useEffect, useRef, useState } from "react";
import { useAiAction } from "../../../cloud/useAiAction";
import { TypingIndicator } from "../../../cloud/TypingIndicator";
import { useSetting } from "../../../data/useSetting";
import { Button } from "../../../kit/Button";
import type { Tx } from "../model/ledger";
import { analysisContext } from "../model/reports";
import type { AccountingText } from "../hooks/useAccountingText";

export const LAST_ANALYSIS_KEY = "accounting.ai.lastAnalysis";
/** How much of an analysis is kept for the next visit. */
export const KEPT_ANALYSIS_CHARS = 16_384;

export interface StoredAnalysis {
  text: string;
  model: string;
  cost: string;
  ts: number;
}

export function parseAnalysis(stored: unknown): StoredAnalysis | null {
  if (typeof stored !== "object" || stored === null) return null;
  const value = stored as Record<string, unknown>;
  if (typeof value.text !== "string" || value.text === "") return null;
  return {
    text: value.text,
    model: typeof value.model === "string" ? value.model : "",
    cost: typeof value.cost === "string" ? value.cost : "",
    ts: typeof value.ts === "number" ? value.ts : 0,
  };
}

/** The assistant beside the table: one analysis of all entries, kept until the next one. */
export function AiPanel({ all, t }: { all: readonly Tx[]; t: AccountingText }) {
  const ai = useAiAction({ costText: (grouped) => `${t("accounting.ai.processedIn")}${grouped}${t("accounting.ai.tokensSuffix")}` });
  const [stored, setStored] = useSetting<StoredAnalysis | null>(LAST_ANALYSIS_KEY, null, { parse: (value) => parseAnalysis(value) });
  const [shown, setShown] = useState<StoredAnalysis | null>(null);
  const started = useRef(false);

  // A stored analysis fills the panel when the view opens, unless a new one was asked for.
  useEffect(() => {
    if (!started.current && stored !== null) setShown(stored);
  }, [stored]);

  const analyze = async () => {
    if (ai.running) return;
    started.current = true;
    ai.stop();
    setShown(null);
    const outcome = await ai.run({
      question: t("accounting.ai.promptQuestion"),
      system: t("accounting.ai.promptSystem"),
      context: analysisContext(all),
      source: "accounting",
    });
    if (outcome.status !== "done") return;
    const { answer } = outcome;
    const kept: StoredAnalysis = { text: answer.answer.slice(0, KEPT_ANALYSIS_CHARS), model: answer.model, cost: answer.cost, ts: Date.now() };
    setShown({ ...kept, text: answer.answer });
    setStored(kept);
  };

  const model = shown?.model || t("accounting.ai.modelNone");
  return (
    <aside className="accounting-card accounting-ai" data-testid="accounting-ai" aria-label={t("accounting.ai.title")}>
      <header className="accounting-card__head">
        <h3>{t("accounting.ai.title")}</h3>
        <span className="accounting-tag">{t("accounting.ai.cloudTag", { model })}</span>
      </header>
      <div className="accounting-ai__message">
        <p className="accounting-ai__from">
          {t("accounting.ai.assistant")} · {t("accounting.ai.cloud")}
        </p>
        <div className="accounting-ai__bubble" aria-live="polite">
          {ai.running ? (
            <TypingIndicator label={t("accounting.ai.analyzingFigures")} />
          ) : ai.error !== null ? (
            <p className="accounting-ai__error" role="alert">
              {ai.error.text || t("accounting.ai.unknownError")}
            </p>
          ) : shown !== null ? (
            <>
              <p className="accounting-ai__text" data-testid="accounting-ai-text">
                {shown.text}
              </p>
              {shown.cost !== "" && <p className="accounting-ai__cost">{shown.cost}</p>}
            </>
          ) : (
            <p>
              {t("accounting.ai.introBefore")} <b>{all.length}</b> {t("accounting.ai.introMid")} <b>{t("accounting.ai.analyzeBtn")}</b> {t("accounting.ai.introAfter")}
            </p>
          )}
        </div>
      </div>
      <Button variant="accent" icon="sparkle" disabled={ai.running} onClick={() => void analyze()}>
        {ai.running ? t("accounting.ai.analyzing") : t("accounting.ai.analyzeBtn")}
      </Button>
      <p className="accounting-note">{t("accounting.ai.cloudNote")}</p>
    </aside>
  );
}
