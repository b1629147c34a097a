import { useCallback, useContext, useEffect, useMemo, useRef, useState } from "react";
import { NavContext } from "../shell/nav/navContext";
import { useLang } from "../shell/useLang";
import { SPEND_REFRESH_DELAY_MS } from "../wallet/TokenProvider";
import { useTokens } from "../wallet/useTokens";
import type { AiTextKey } from "./aiDictionary";
import { aiDictionary, aiTextIn } from "./aiDictionary";
import type { AiRequest, AiResult } from "./askAi";
import { RequestNotSent, askAiStream } from "./askAi";
import type { BurstErrorCode } from "./burstError";
import { BURST_MESSAGES, BurstError } from "./burstError";
import { isAbortError } from "./serviceFetch";

export interface AiActionRequest extends AiRequest {
  /** Each piece of the answer as it arrives (today the whole answer, once). */
  onPiece?(piece: string): void;
  /**
   * The request was stopped, but the service had already answered and charged for it: what it
   * cost, with the cost line. May come after `run` has answered "stopped".
   */
  onStoppedCharge?(answer: AiAnswer): void;
}

/** A failure told in the user's language; "SERVICE" is any other failure of the service. */
export interface AiActionError {
  code: BurstErrorCode | "SERVICE";
  text: string;
}

export interface AiAnswer extends AiResult {
  /** "Used ~1,234 tokens · cloud · zero-retention", in the view's words. */
  cost: string;
}

export type AiOutcome =
  | { status: "done"; answer: AiAnswer }
  | { status: "failed"; error: AiActionError }
  /** Stopped, or the view went away: nothing to show. */
  | { status: "stopped" };

export interface AiActionOptions {
  /** The cost line in the view's own words, given the token count grouped en-US style. */
  costText?(grouped: string): string;
}

export interface AiAction {
  /** Some request of this action is under way. */
  running: boolean;
  /** The failure of the request that finished last, until the next one starts. */
  error: AiActionError | null;
  /** The answer of the request that finished last, until the next one starts. */
  answer: AiAnswer | null;
  /** Sends one request; several may run at once, each aborted by `stop` or by leaving the view. */
  run(request: AiActionRequest): Promise<AiOutcome>;
  stop(): void;
}

const grouping = new Intl.NumberFormat("en-US");

const TEXT_OF_CODE: Readonly<Record<BurstErrorCode, AiTextKey>> = {
  AUTH_REQUIRED: "ai.error.signIn",
  INSUFFICIENT_BALANCE: "ai.error.noTokens",
  NODE_UNAVAILABLE: "ai.error.nodeUnavailable",
  NODE_TIMEOUT: "ai.error.nodeTimeout",
  BROKER_UNREACHABLE: "ai.error.offline",
};

/** The dictionary key for a failure, or null when the failure's own words are shown. */
export function aiErrorKey(error: unknown): AiTextKey | null {
  if (error instanceof RequestNotSent) return "ai.notSent";
  if (error instanceof BurstError) {
    if (error.code === "AUTH_REQUIRED" && error.message === BURST_MESSAGES.sessionExpired) return "ai.error.sessionExpired";
    return TEXT_OF_CODE[error.code];
  }
  // The service's own status line ("Broker error 503 — …") is shown as it came.
  return error instanceof Error && error.message !== "" ? null : "ai.error.unknown";
}

/**
 * One AI action of a view: sends `askAiStream` requests, spends what each answer cost from the
 * wallet, builds the cost line, turns failures into text in the user's language, and aborts every
 * request still running when the view goes away or `stop` is called.
 */
export function useAiAction(options: AiActionOptions = {}): AiAction {
  const { t, locale } = useLang();
  const { spend, refresh, balance, loading, offline } = useTokens();
  // The view that asks is the one shown; the request log names it.
  const view = useContext(NavContext)?.active ?? "";
  const [runningCount, setRunningCount] = useState(0);
  const [error, setError] = useState<AiActionError | null>(null);
  const [answer, setAnswer] = useState<AiAnswer | null>(null);
  const controllers = useRef(new Set<AbortController>());
  const mounted = useRef(true);
  const knownBalance = loading || offline ? null : balance;
  const latest = useRef({ options, t, locale, spend, refresh, view, knownBalance });
  useEffect(() => {
    latest.current = { options, t, locale, spend, refresh, view, knownBalance };
  });
  const refreshTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    mounted.current = true;
    const running = controllers.current;
    return () => {
      mounted.current = false;
      for (const controller of running) controller.abort();
      running.clear();
    };
  }, []);

  const text = useCallback((key: AiTextKey) => latest.current.t(key, aiDictionary.en[key]), []);

  const costLine = useCallback(
    (result: AiResult): AiAnswer => {
      const grouped = grouping.format(result.tokensSpent);
      const cost = latest.current.options.costText?.(grouped) ?? text("ai.cost").split("{n}").join(grouped);
      return { ...result, cost };
    },
    [text],
  );

  /**
   * After a stopped or failed request only the service knows what it charged (nothing when the
   * stop reached it in time): the wallet reads its balance once things have settled there, on
   * the same delay as after a spend; a burst of stops ends in one read. The timer outlives the
   * view on purpose: leaving a view stops its requests, and the wallet stays.
   */
  const refreshLater = useCallback(() => {
    clearTimeout(refreshTimer.current);
    refreshTimer.current = setTimeout(() => latest.current.refresh(), SPEND_REFRESH_DELAY_MS);
  }, []);

  /** A stopped request the service charged for: spent from the wallet and told to the view. */
  const chargedAfterStop = useCallback(
    (result: AiResult, onStoppedCharge: AiActionRequest["onStoppedCharge"]) => {
      if (!(result.tokensSpent > 0)) return;
      latest.current.spend(result.tokensSpent);
      onStoppedCharge?.(costLine(result));
    },
    [costLine],
  );

  const run = useCallback(
    async (request: AiActionRequest): Promise<AiOutcome> => {
      const controller = new AbortController();
      controllers.current.add(controller);
      setRunningCount((n) => n + 1);
      setError(null);
      setAnswer(null);
      const { onPiece, onStoppedCharge, ...asked } = request;
      const aiRequest = { ...asked, source: asked.source ?? latest.current.view };
      try {
        const result = await askAiStream(aiRequest, (piece) => onPiece?.(piece), controller.signal, {
          onAnswerAfterStop: (late) => chargedAfterStop(late, onStoppedCharge),
          preview: { text: aiTextIn(latest.current.locale), balance: latest.current.knownBalance },
        });
        if (controller.signal.aborted) {
          // Stopped just as the answer arrived: the service charged for it all the same.
          chargedAfterStop(result, onStoppedCharge);
          refreshLater();
          return { status: "stopped" };
        }
        latest.current.spend(result.tokensSpent);
        const done = costLine(result);
        if (mounted.current) setAnswer(done);
        return { status: "done", answer: done };
      } catch (failure) {
        refreshLater();
        if (isAbortError(failure) || controller.signal.aborted) return { status: "stopped" };
        const key = aiErrorKey(failure);
        const failed: AiActionError = {
          code: failure instanceof BurstError ? failure.code : "SERVICE",
          text: key === null ? (failure as Error).message : text(key),
        };
        if (mounted.current) setError(failed);
        return { status: "failed", error: failed };
      } finally {
        controllers.current.delete(controller);
        if (mounted.current) setRunningCount((n) => n - 1);
      }
    },
    [text, costLine, chargedAfterStop, refreshLater],
  );

  const stop = useCallback(() => {
    for (const controller of controllers.current) controller.abort();
  }, []);

  return useMemo(() => ({ running: runningCount > 0, error, answer, run, stop }), [runningCount, error, answer, run, stop]);
}
