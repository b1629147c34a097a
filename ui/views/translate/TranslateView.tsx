import { useEffect, useState } from "react";
import { Button } from "../../kit/Button";
import { estimateTokens, formatTokenCount } from "../../cloud/tokenCounts";
import { TypingIndicator } from "../../cloud/TypingIndicator";
import { LockedNotice } from "../../shell/LockedNotice";
import { useNavTarget } from "../../shell/useNavTarget";
import { useStoreLocked } from "../../shell/useStoreLocked";
import { HistoryColumn } from "./components/HistoryColumn";
import { LanguageBar } from "./components/LanguageBar";
import { ResultPane } from "./components/ResultPane";
import { useCopyState } from "./hooks/useCopyState";
import { useTranslate } from "./hooks/useTranslate";
import { useTranslateText } from "./hooks/useTranslateText";
import "./translate.css";

const grouping = new Intl.NumberFormat("en-US");
/** History times ("Today · 14:05") are brought up to date this often. */
const CLOCK_MS = 60_000;

/** Translate: the languages and the source text, the translation beside it, the saved ones on the right. */
export function TranslateView() {
  const text = useTranslateText();
  const state = useTranslate(text);
  // Opened from the search palette: the translation shown again, as a click in the history does.
  useNavTarget("translate", (target) => {
    if (state.historyLoading) return false;
    const entry = state.history.find((candidate) => candidate.id === target.recordId);
    if (entry !== undefined) state.open(entry);
  });
  const locked = useStoreLocked();
  const [copyState, copy] = useCopyState();
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), CLOCK_MS);
    return () => clearInterval(timer);
  }, []);

  const { result } = state;
  const running = result?.streaming === true;
  const chars = state.text.length;
  const blank = state.text.trim() === "";
  return (
    <div className="translate-view" data-testid="translate-view">
      <div className="translate-main">
        <header className="translate-head">
          <h1 className="translate-head__title">{text("translate.header")}</h1>
          <p className="translate-head__subtitle">{text("translate.subtitle")}</p>
        </header>
        {locked && <LockedNotice layout="strip" />}
        <LanguageBar
          text={text}
          source={state.source}
          target={state.target}
          onSource={state.setSource}
          onTarget={state.setTarget}
          onSwap={state.swap}
        />
        <div className="translate-panes">
          <section className="translate-pane translate-pane--in" aria-label={text("translate.source.label")}>
            <div className="translate-pane__head">
              <h2 className="translate-pane__label">{text("translate.source.label")}</h2>
              <span className="translate-count">
                {text("translate.count.chars", { n: grouping.format(chars) })}
                {chars > 0 &&
                  ` · ${text("translate.count.est")}${formatTokenCount(estimateTokens({ inputChars: chars }))}${text("translate.count.tokens")}`}
              </span>
            </div>
            <textarea
              className="translate-source"
              value={state.text}
              placeholder={text("translate.source.placeholder")}
              aria-label={text("translate.source.label")}
              onChange={(event) => state.setText(event.target.value)}
            />
            <div className="translate-actions">
              <Button variant="accent" className="translate-go" disabled={blank || running} onClick={state.translate}>
                {running ? <TypingIndicator label={text("translate.action.translating")} /> : text("translate.action.translate")}
              </Button>
              <p className="translate-estline">{text("translate.estline")}</p>
            </div>
          </section>
          <ResultPane text={text} result={result} copyState={copyState} onCopy={copy} />
        </div>
      </div>
      <HistoryColumn
        text={text}
        entries={state.history}
        loading={state.historyLoading}
        shownId={result?.id ?? null}
        now={now}
        onOpen={state.open}
        onDelete={state.remove}
      />
    </div>
  );
}
