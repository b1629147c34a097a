import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useAiAction } from "../../../cloud/useAiAction";
import { newId } from "../../../data/ids";
import { useDraft } from "../../../data/useDraft";
import { useRecords } from "../../../data/useRecords";
import { useSetting } from "../../../data/useSetting";
import type { LanguagePair, SourceLanguage, TargetLanguage, Translation } from "../model/translate";
import {
  DEFAULT_SOURCE,
  DEFAULT_TARGET,
  DRAFT_KEY,
  HISTORY_KEY,
  SOURCE_LANG_KEY,
  TARGET_LANG_KEY,
  draftToStore,
  historyEntry,
  isSourceLanguage,
  isTargetLanguage,
  parseTranslation,
  swapped,
  translationRequest,
} from "../model/translate";
import type { TranslateText } from "./useTranslateText";

/** The result shown in the output pane; it lives only while the view is open. */
export interface ShownResult extends LanguagePair {
  /** The history entry's id once saved. */
  id: string | null;
  output: string;
  tokens: number;
  streaming: boolean;
  error: string | null;
}

export interface TranslateState {
  source: SourceLanguage;
  target: TargetLanguage;
  setSource(language: SourceLanguage): void;
  setTarget(language: TargetLanguage): void;
  swap(): void;
  text: string;
  setText(text: string): void;
  result: ShownResult | null;
  translate(): void;
  history: readonly Translation[];
  historyLoading: boolean;
  open(entry: Translation): void;
  remove(id: string): void;
}

const parseDraft = (stored: unknown) => (typeof stored === "string" ? stored : "");

/** The Translate view's languages, source text, the result shown and the stored history. */
export function useTranslate(words: TranslateText): TranslateState {
  const history = useRecords<Translation>(HISTORY_KEY, { parse: parseTranslation });
  const draft = useDraft<string>(DRAFT_KEY, { empty: "", parse: parseDraft, toStored: draftToStore });
  const [source, storeSource] = useSetting<SourceLanguage>(SOURCE_LANG_KEY, DEFAULT_SOURCE, { isValid: isSourceLanguage });
  const [target, storeTarget] = useSetting<TargetLanguage>(TARGET_LANG_KEY, DEFAULT_TARGET, { isValid: isTargetLanguage });
  // The two languages are stored together, whichever of them changed.
  const setLanguages = useCallback(
    (pair: Partial<LanguagePair>) => {
      storeSource((current) => pair.source ?? current);
      storeTarget((current) => pair.target ?? current);
    },
    [storeSource, storeTarget],
  );
  const setSource = useCallback((language: SourceLanguage) => setLanguages({ source: language }), [setLanguages]);
  const setTarget = useCallback((language: TargetLanguage) => setLanguages({ target: language }), [setLanguages]);
  const [result, setResult] = useState<ShownResult | null>(null);
  const ai = useAiAction();
  const { run, stop, running } = ai;
  const { add, remove: removeEntry } = history;
  const { set: setText, current: currentText } = draft;

  // Read at the press, so the handlers stay stable while the user types.
  const chosen = useRef({ source, target, result });
  useEffect(() => {
    chosen.current = { source, target, result };
  });
  const runningNow = useRef(false);

  const translate = useCallback(() => {
    const text = currentText().trim();
    if (text === "" || runningNow.current) return;
    stop();
    const { source: from, target: into } = chosen.current;
    runningNow.current = true;
    setResult({ id: null, source: from, target: into, output: "", tokens: 0, streaming: true, error: null });
    let streamed = "";
    const onPiece = (piece: string) => {
      streamed += piece;
      const output = streamed;
      setResult((shown) => (shown === null || !shown.streaming ? shown : { ...shown, output }));
    };
    void run({ ...translationRequest(text, from, into), onPiece }).then((outcome) => {
      runningNow.current = false;
      if (outcome.status === "stopped") return;
      if (outcome.status === "failed") {
        const error = outcome.error.text === "" ? words("translate.unknownError") : outcome.error.text;
        setResult((shown) => (shown === null ? shown : { ...shown, streaming: false, error }));
        return;
      }
      const output = streamed !== "" ? streamed : outcome.answer.answer;
      const entry = historyEntry(newId("tr"), text, from, into, output, outcome.answer.tokensSpent, Date.now());
      add(entry);
      setResult({ id: entry.id, source: from, target: into, output, tokens: entry.tokens, streaming: false, error: null });
    });
  }, [add, currentText, run, stop, words]);

  const swap = useCallback(() => {
    const { source: from, target: into, result: shown } = chosen.current;
    const next = swapped({ source: from, target: into });
    if (next === null) return;
    setLanguages(next);
    if (shown !== null && !shown.streaming && shown.error === null && shown.output.trim() !== "") setText(shown.output);
  }, [setLanguages, setText]);

  const open = useCallback(
    (entry: Translation) => {
      stop();
      runningNow.current = false;
      setText(entry.input);
      setLanguages(entry);
      setResult({ id: entry.id, source: entry.source, target: entry.target, output: entry.output, tokens: entry.tokens, streaming: false, error: null });
    },
    [setLanguages, setText, stop],
  );

  const remove = useCallback(
    (id: string) => {
      removeEntry(id);
      setResult((shown) => (shown !== null && shown.id === id ? null : shown));
    },
    [removeEntry],
  );

  const shownResult = useMemo(() => (result === null ? null : { ...result, streaming: result.streaming && running }), [result, running]);

  return {
    source,
    target,
    setSource,
    setTarget,
    swap,
    text: draft.value,
    setText,
    result: shownResult,
    translate,
    history: history.items,
    historyLoading: history.loading,
    open,
    remove,
  };
}
