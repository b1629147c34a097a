import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { AiActionRequest, AiOutcome } from "../../../cloud/useAiAction";
import { useAiAction } from "../../../cloud/useAiAction";
import { lastKnownLocked } from "../../../data/encryptedState";
import type { Records } from "../../../data/useRecords";
import type { ContentItem } from "../model/history";
import { draftItem } from "../model/history";
import type { ComposeRequest, VariantLetter } from "../model/prompts";
import { mainPrompt, variantContext, variantPrompt } from "../model/prompts";

/** The text in the result column (Variant A) and what it was written from. */
export interface ShownResult extends ComposeRequest {
  /** Its history item, once it has one. */
  id: string | null;
  title: string;
  content: string;
  tokens: number;
  streaming: boolean;
  /** The failure shown in place of the text. */
  error: string | null;
}

export interface VariantState {
  content: string;
  tokens: number;
  streaming: boolean;
  error: string | null;
  saved: boolean;
}

export const NO_VARIANT: VariantState = { content: "", tokens: 0, streaming: false, error: null, saved: false };
const NO_VARIANTS: Record<VariantLetter, VariantState> = { B: NO_VARIANT, C: NO_VARIANT };

/** The shown result's request, with the current form filling what it lacks. */
export function requestOf(result: ShownResult, form: ComposeRequest): ComposeRequest {
  return {
    tpl: result.tpl || form.tpl,
    brief: result.brief.trim() !== "" ? result.brief : form.brief,
    platform: result.platform || form.platform,
    length: result.length || form.length,
    tone: result.tone || form.tone,
    lang: result.lang || form.lang,
  };
}

export function resultOfItem(item: ContentItem): ShownResult {
  return {
    id: item.id,
    title: item.title,
    tpl: item.tpl,
    platform: item.channel,
    length: item.length,
    tone: item.tone,
    lang: item.lang,
    brief: item.brief ?? item.content,
    content: item.content,
    tokens: item.tokens,
    streaming: false,
    error: null,
  };
}

/**
 * Makes one change to a collection; false when a locked store refused it (the collection has told
 * the user so), and nothing may then be shown as kept.
 */
export function changeKept(change: () => void): boolean {
  change();
  return !lastKnownLocked();
}

/**
 * The studio's AI work: Variant A and the two other takes, each with its own requests, so that
 * one can be stopped without the others. A newer request of a slot makes the older one's answer
 * count for nothing; leaving the view stops them all, and what they were writing is not kept.
 */
export function useStudio(history: Records<ContentItem>) {
  const mainAction = useAiAction();
  const actionB = useAiAction();
  const actionC = useAiAction();
  const [result, setResult] = useState<ShownResult | null>(null);
  const [variants, setVariants] = useState(NO_VARIANTS);
  const turn = useRef({ A: 0, B: 0, C: 0 });
  const mounted = useRef(true);
  const latest = useRef({ result, variants, history });
  // Set before the page can take another event: a click on a button that has just appeared (Generate
  // B once A is written) reads the state that drew it, not the one before.
  useLayoutEffect(() => {
    latest.current = { result, variants, history };
  });
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const stopB = actionB.stop;
  const stopC = actionC.stop;
  const clearVariants = useCallback(() => {
    stopB();
    stopC();
    turn.current.B++;
    turn.current.C++;
    setVariants(NO_VARIANTS);
  }, [stopB, stopC]);

  const setVariant = useCallback((letter: VariantLetter, change: (variant: VariantState) => VariantState) => {
    setVariants((current) => ({ ...current, [letter]: change(current[letter]) }));
  }, []);

  /** Sends one request; null when it was stopped or overtaken (nothing to show). */
  const send = useCallback(async (slot: "A" | VariantLetter, run: (request: AiActionRequest) => Promise<AiOutcome>, request: AiActionRequest) => {
    const mine = ++turn.current[slot];
    const outcome = await run(request);
    return mounted.current && mine === turn.current[slot] && outcome.status !== "stopped" ? outcome : null;
  }, []);

  const stopMain = mainAction.stop;
  const runMain = mainAction.run;
  const generate = useCallback(
    async (request: ComposeRequest, title: string) => {
      stopMain();
      clearVariants();
      setResult({ ...request, id: null, title, content: "", tokens: 0, streaming: true, error: null });
      let written = "";
      const outcome = await send("A", runMain, {
        question: mainPrompt(request),
        onPiece: (piece) => {
          written += piece;
          const shown = written;
          setResult((current) => (current === null ? current : { ...current, content: shown }));
        },
      });
      if (outcome === null) return;
      if (outcome.status === "failed") {
        setResult((current) => (current === null ? current : { ...current, streaming: false, error: outcome.error.text }));
        return;
      }
      const text = written !== "" ? written : outcome.answer.answer;
      const item = draftItem(request, title, text, outcome.answer.tokensSpent, new Date());
      const id = changeKept(() => latest.current.history.add(item)) ? item.id : null;
      setResult((current) => (current === null ? current : { ...current, id, content: text, tokens: item.tokens, streaming: false }));
    },
    [stopMain, runMain, clearVariants, send],
  );

  const openItem = useCallback(
    (item: ContentItem) => {
      stopMain();
      turn.current.A++;
      clearVariants();
      setResult(resultOfItem(item));
    },
    [stopMain, clearVariants],
  );

  const deleteItem = useCallback(
    (id: string) => {
      latest.current.history.remove(id);
      if (latest.current.result?.id === id) {
        stopMain();
        turn.current.A++;
        clearVariants();
        setResult(null);
      }
    },
    [stopMain, clearVariants],
  );

  const runB = actionB.run;
  const runC = actionC.run;
  const generateVariant = useCallback(
    async (letter: VariantLetter, form: ComposeRequest) => {
      const shown = latest.current.result;
      if (shown === null || shown.streaming || shown.content.trim() === "") return;
      (letter === "B" ? stopB : stopC)();
      const request = requestOf(shown, form);
      setVariant(letter, () => ({ ...NO_VARIANT, streaming: true }));
      let written = "";
      const outcome = await send(letter, letter === "B" ? runB : runC, {
        question: variantPrompt(request, letter),
        context: variantContext(shown.content),
        onPiece: (piece) => {
          written += piece;
          const text = written;
          setVariant(letter, (variant) => ({ ...variant, content: text }));
        },
      });
      if (outcome === null) return;
      if (outcome.status === "failed") {
        setVariant(letter, (variant) => ({ ...variant, streaming: false, content: "", error: outcome.error.text }));
        return;
      }
      const text = written !== "" ? written : outcome.answer.answer;
      const tokens = outcome.answer.tokensSpent;
      const saved = changeKept(() => latest.current.history.add(draftItem(request, `${shown.title} · Variant ${letter}`, text, tokens, new Date())));
      setVariant(letter, () => ({ content: text, tokens, streaming: false, error: null, saved }));
    },
    [stopB, stopC, runB, runC, send, setVariant],
  );

  /** Keeps a variant that is not in the history yet. */
  const saveVariant = useCallback(
    (letter: VariantLetter, form: ComposeRequest) => {
      const shown = latest.current.result;
      const variant = latest.current.variants[letter];
      if (shown === null || variant.saved || variant.streaming || variant.content.trim() === "") return;
      const item = draftItem(requestOf(shown, form), `${shown.title} · Variant ${letter}`, variant.content, variant.tokens, new Date());
      if (!changeKept(() => latest.current.history.add(item))) return;
      setVariant(letter, (current) => ({ ...current, saved: true }));
    },
    [setVariant],
  );

  /** The result is kept as a draft: "exists" when its item is in the history already, null when nothing was kept. */
  const saveDraft = useCallback((): "saved" | "exists" | null => {
    const shown = latest.current.result;
    if (shown === null || shown.streaming || shown.content.trim() === "") return null;
    if (shown.id !== null && latest.current.history.items.some((item) => item.id === shown.id)) return "exists";
    const item = draftItem(shown, shown.title, shown.content, shown.tokens, new Date());
    if (!changeKept(() => latest.current.history.add(item))) return null;
    setResult((current) => (current === null ? current : { ...current, id: item.id }));
    return "saved";
  }, []);

  return { result, variants, generate, openItem, deleteItem, generateVariant, saveVariant, saveDraft };
}
